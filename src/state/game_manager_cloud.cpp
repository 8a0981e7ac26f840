// The progress record that leaves the device, and the merge of one that comes back: the level
// only moves forward, scores only rise, icons only unlock.
#include <algorithm>
#include <limits>

#include "online/api_manager.h"
#include "state/game_manager.h"

namespace kelvo {
namespace {
constexpr std::size_t kFirstPackedIcon = 50;  // icons below are always unlocked
}  // namespace

std::vector<std::uint8_t> GameManager::FromCloudData2() const {
  CloudData2 record;
  record.levelCompleted = currentLevel - 1;
  record.coins = coins;
  record.unlockedIcons = iconsUnlocked;
  record.scores.assign(scores.begin(), scores.end());
  return record.Encode();
}

std::optional<CloudData2> GameManager::ToCloudData2(const std::vector<std::uint8_t>& bytes) const {
  return CloudData2::Decode(bytes).ToOptional();
}

void GameManager::UpdateGameData(const std::vector<std::uint8_t>& bytes) {
  if (auto record = ToCloudData2(bytes)) UpdateGameData(*record);
}

void GameManager::UpdateGameData(const CloudData2& record) {
  MergeProgress(record.levelCompleted, record.coins, record.unlockedIcons, record.scores);
}

void GameManager::PutData(const CloudData& record) {
  MergeProgress(record.levelCompleted, std::nullopt, record.unlockedIcons, record.scores);
}

void GameManager::MergeProgress(int levelCompleted, std::optional<int> recordCoins,
                                const std::vector<bool>& unlockedIcons,
                                const std::vector<int>& recordScores) {
  // The record's completed count against the level played next, strictly: a record just one
  // level ahead moves nothing, as devices in the field already merge it.
  if (levelCompleted > currentLevel && levelCompleted < std::numeric_limits<int>::max()) {
    currentLevel = levelCompleted + 1;
    if (recordCoins) coins = *recordCoins;
  }
  const std::size_t levels = std::min(recordScores.size(), scores.size());
  for (std::size_t i = 0; i < levels; ++i) scores[i] = std::max(scores[i], recordScores[i]);
  const std::size_t icons = std::min(unlockedIcons.size(), iconsUnlocked.size());
  for (std::size_t i = kFirstPackedIcon; i < icons; ++i)
    if (unlockedIcons[i]) iconsUnlocked[i] = true;
  totalScore = SumOfScores();
  ParseUnlockedTilesData();
}

void GameManager::BackupGameData() {
  if (ApiManager::Instance) ApiManager::Instance->UpdateGameData(FromCloudData2());
}

void GameManager::UnlockAllIcons() {
  SaveTilesUnlockedData();
  BackupGameData();
}

}  // namespace kelvo
