#pragma once
// What the game's state asks of the player's online account, which the online folder keeps
// (ApiManager), found through the engine. Without one nothing is sent, and a shared link is the
// store page.
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

class OnlineAccount {
 public:
  virtual ~OnlineAccount() = default;
  // What sharing the game from the menu hands over.
  virtual std::string MenuShareText() const = 0;
  virtual void RegisterNewUser() = 0;
  // Takes over the account another device saved to the game services.
  virtual void TakeOverAccount(int id, const std::string& password) = 0;
  // A backup of the game's cloud record.
  virtual void UpdateGameData(const std::vector<std::uint8_t>& data) = 0;
  // The game services stored the account: it need not be asked for again.
  virtual void GameServicesSaved() = 0;
};

}  // namespace kelvo
