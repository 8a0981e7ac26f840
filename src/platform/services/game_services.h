#pragma once
// The game-services client as the game sees it: sign-in, saved games with automatic conflict
// resolution, and a leaderboard. Every callback arrives on the game thread on a later frame,
// never inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace kelvo {

enum class SignInStatus { Success, Canceled, NotAuthenticated, InternalError };
enum class SavedGameStatus { Success, Failure };
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolutionStrategy { UseLongestPlaytime };

struct SavedGameMetadata {
  std::string filename;
  std::string description;
  double totalTimePlayedSeconds = 0;
  std::int64_t revision = 0;  // what the open saw; a commit from an older one is a conflict
  bool isOpen = false;
};

struct SavedGameUpdate {
  std::string description;
  double totalTimePlayedSeconds = 0;
};

struct LeaderboardEntry {
  int rank = 0;  // from 1
  std::string playerName;
  std::int64_t score = 0;
  bool isPlayer = false;
};

class GameServices : public Component {
 public:
  // The client the game talks to; set while one exists (tests may install their own).
  static GameServices* Instance;

  void Awake() override;
  void OnDestroy() override;

  // Saved games on or off, and the identifiers of the game's leaderboards.
  virtual void Activate(bool savedGames, std::vector<std::string> leaderboards) = 0;
  // promptOnce: the sign-in prompt may show at most once in this run; else every time.
  virtual void Authenticate(bool promptOnce, std::function<void(SignInStatus)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void ReportScore(std::int64_t score, const std::string& board,
                           std::function<void(bool)> done) = 0;
  virtual void ShowLeaderboardUI() = 0;
  // The best `count` entries and the player's own one (nothing when the player has no score).
  virtual void LoadScores(
      const std::string& board, int count,
      std::function<void(std::vector<LeaderboardEntry>, std::optional<LeaderboardEntry>)> done) = 0;

  virtual void OpenWithAutomaticConflictResolution(
      const std::string& name, DataSource source, ConflictResolutionStrategy strategy,
      std::function<void(SavedGameStatus, SavedGameMetadata)> done) = 0;
  virtual void ReadBinaryData(
      const SavedGameMetadata& game,
      std::function<void(SavedGameStatus, std::vector<std::uint8_t>)> done) = 0;
  virtual void CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update,
                            std::vector<std::uint8_t> data,
                            std::function<void(SavedGameStatus, SavedGameMetadata)> done) = 0;
};

// The running client, creating our local one when none exists.
GameServices& EnsureGameServices(Engine& engine);

}  // namespace kelvo
