#pragma once
// A game-services provider on the local disk, standing in for a phone's: its folder is its
// "cloud". Wiping the game's data folder leaves it, so a new data folder with the same services
// folder is a reinstall, and two data folders sharing one are two devices of one player.
//
// In the folder: "player.json" (the player), "saves/<name>.json" (a saved game: its revision,
// description, played time, Base64 content and versions committed from a stale open), and
// "leaderboards/<id>.json" (best score per player).
#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/game_services.h"

namespace kelvo {

class LocalGameServices : public GameServices {
 public:
  // Where the folder is unless told otherwise: "kelvo-services" beside the data folder.
  static std::filesystem::path DefaultFolder();
  // Points at another folder (the bot's --services); empty goes back to the default.
  static void SetFolder(const std::filesystem::path& folder);
  static std::filesystem::path Folder();

  // Failures on demand (the bot's --services-fail).
  bool failSignIn = false;
  bool failOpen = false;
  bool failCommit = false;

  void Activate(bool savedGames, std::vector<std::string> leaderboards) override;
  void Authenticate(bool promptOnce, std::function<void(SignInStatus)> done) override;
  bool IsAuthenticated() const override { return signedIn_; }
  void ReportScore(std::int64_t score, const std::string& board,
                   std::function<void(bool)> done) override;
  void ShowLeaderboardUI() override;
  void LoadScores(
      const std::string& board, int count,
      std::function<void(std::vector<LeaderboardEntry>, std::optional<LeaderboardEntry>)> done)
      override;
  void OpenWithAutomaticConflictResolution(
      const std::string& name, DataSource source, ConflictResolutionStrategy strategy,
      std::function<void(SavedGameStatus, SavedGameMetadata)> done) override;
  void ReadBinaryData(
      const SavedGameMetadata& game,
      std::function<void(SavedGameStatus, std::vector<std::uint8_t>)> done) override;
  void CommitUpdate(const SavedGameMetadata& game, const SavedGameUpdate& update,
                    std::vector<std::uint8_t> data,
                    std::function<void(SavedGameStatus, SavedGameMetadata)> done) override;

  // The content of a saved game as it lies in the folder, for tools; nothing when there is none.
  static std::optional<std::vector<std::uint8_t>> PeekSavedGame(const std::string& name);

 private:
  static std::filesystem::path SavePath(const std::string& name);
  std::filesystem::path BoardPath(const std::string& board) const;

  bool activated_ = false;
  std::vector<std::string> leaderboards_;
  bool signedIn_ = false;
  bool prompted_ = false;
  std::string playerId_, playerName_;
};

}  // namespace kelvo
