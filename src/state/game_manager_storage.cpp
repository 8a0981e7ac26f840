// Stored settings and progress. Until the storage layer is wired in, the game starts from
// the defaults every run and the store operations keep everything in memory.
#include "platform/log.h"
#include "state/game_manager.h"

namespace kelvo {

void GameManager::LoadGameData() {
  imagePack = {true, false, false};
  selectedImageGroup = 0;
  currentLevel = 1;
  sound = true;
  music = true;
  uiColor = UIColor::Purple;
  difficultyLevel = DifficultyLevel::Normal;
  coins = 500;
  animationSpeed = 1;
  tileScaleSize = 0.35f;
  gameTimePlayed = 0;
  noAds = false;
  adConsent = false;
  firstTime = true;
  LoadScoreData();
  LoadTilesUnlockedData();
}

void GameManager::LoadScoreData() {
  scores.assign(static_cast<std::size_t>(std::max(0, totalLevels)), 0);
  totalScore = 0;
  for (int s : scores) totalScore += s;
}

void GameManager::LoadTilesUnlockedData() {
  iconsUnlocked.assign(sprites.size(), false);
  ParseUnlockedTilesData();
}

void GameManager::ParseUnlockedTilesData() {}

void GameManager::SaveCoinsData() {}
void GameManager::SaveSoundData() {}
void GameManager::SaveMusicData() {}
void GameManager::SaveUIColor() {}
void GameManager::SaveDifficltyLevelData() {}
void GameManager::SaveAnimationSpeedData() {}
void GameManager::SaveTileScaleSize() {}
void GameManager::SaveImageGroup() {}
void GameManager::SaveAdConsentGiven() { adConsent = true; }
void GameManager::SaveFirstTimeData() {}
void GameManager::SaveNoAdsData() {}
void GameManager::SaveProgressPrefsData() {}
void GameManager::SaveFinalPrefsData() {}
void GameManager::SaveScoreData() {}
void GameManager::SaveTilesUnlockedData() {}
void GameManager::BackupGameData() { Log("Backup: not connected yet"); }

}  // namespace kelvo
