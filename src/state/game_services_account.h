#pragma once
// The game-services account: carries the backend account across devices through the saved
// game "CGS_ZUMAI", merges a progress record found there, and reports the total score to the
// leaderboard. The client itself is the platform's GameServices.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/game_services.h"

namespace kelvo {

class GameServicesAccount : public Component {
 public:
  bool isSaving = false;               // the pending open is for a write
  std::vector<std::uint8_t> userData;  // what the pending write commits

  void Start() override;
  void OnDestroy() override;

  void SignIn(bool once);
  void SaveDataToCloud(int id, const std::string& password);
  void ReportScore(int score);
  void ShowLeaderboard();
  void LoadDataFromCloud();

  // Reads the saved game's content: a progress record (either form) or "id:password".
  void GameDataLoaded(const std::vector<std::uint8_t>& bytes);

  // The played time written with a commit: seconds since 1 January 2021 00:00 UTC.
  static double PlayedTimeNow();

 private:
  void OnSignIn(SignInStatus status);
  void OpenCloudData();
  void OnSavedGameOpened(SavedGameStatus status, const SavedGameMetadata& meta);
  void SaveGame(const SavedGameMetadata& meta, const std::vector<std::uint8_t>& data);
  void OnSavedGameWritten(SavedGameStatus status);
  void OnSavedGameDataRead(SavedGameStatus status, const std::vector<std::uint8_t>& data);
  // "id:password" of an account another device saved: adopted, or a new one registered.
  void AdoptAccount(const std::vector<std::uint8_t>& bytes);
  GameServices* Services() const;
  // Asks the backend for a new account (none found to carry over).
  void Register();
};

}  // namespace kelvo
