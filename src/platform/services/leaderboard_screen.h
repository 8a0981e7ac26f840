#pragma once
// The game-services client's own leaderboard screen: the best entries of every leaderboard the
// game has and the player's rank. It closes on its close button or the back key.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentRegistry;

class LeaderboardScreen : public Component {
 public:
  std::string board;          // the leaderboard shown, set by the client that opens the screen
  std::vector<Text*> rows;    // one text per entry, best first
  std::vector<Text*> scores;  // each row's score, in a right-aligned column
  Text* rankText = nullptr;   // the player's rank, or that there is none
  std::string emptyText = "No scores yet";

  void Start() override;
  void Update() override;
  void Close();

 private:
  bool loading_ = false;
  // Ends with the screen: scores that arrive after it closed find nothing to fill.
  std::shared_ptr<char> life_ = std::make_shared<char>();
};

// Adds "LeaderboardScreen" to a template registry.
void RegisterGameServicesComponents(ComponentRegistry& registry);

}  // namespace kelvo
