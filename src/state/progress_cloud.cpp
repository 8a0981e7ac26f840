// The progress record that leaves the device, and the merge of one that comes back: the level
// only moves forward, scores only rise, icons only unlock.
#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "state/online_account.h"
#include "state/progress.h"
#include "state/stored_limits.h"

namespace kelvo {
namespace {

constexpr std::size_t kFirstPackedIcon = 50;  // icons below are always unlocked

// Why a record cannot be merged, or nothing when it can.
std::optional<std::string> Refusal(std::optional<int> coins, const std::vector<int>& scores) {
  if (coins && *coins < 0) return "coins " + std::to_string(*coins) + " below 0";
  for (int s : scores) {
    if (s < 0 || s > StoredLimits::kTopScore) return "a score of " + std::to_string(s);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> Progress::EncodeCloudRecord() const {
  CloudData2 record;
  record.levelCompleted = currentLevel - 1;
  record.coins = coins;
  record.unlockedIcons = iconsUnlocked;
  // The scores of levels this build lacks go too, so that a backup never drops them.
  record.scores.assign(scores.begin(), scores.end());
  record.scores.insert(record.scores.end(), scoresPastLastLevel_.begin(),
                       scoresPastLastLevel_.end());
  return record.Encode();
}

std::optional<CloudData2> Progress::DecodeCloudRecord(
    const std::vector<std::uint8_t>& bytes) const {
  return CloudData2::Decode(bytes).ToOptional();
}

void Progress::UpdateGameData(const std::vector<std::uint8_t>& bytes) {
  auto record = CloudData2::Decode(bytes);
  if (!record) {
    LogWarning("Cloud record refused: " + record.Error());
    return;
  }
  UpdateGameData(record.Value());
}

void Progress::UpdateGameData(const CloudData2& record) {
  MergeProgress(record.levelCompleted, record.coins, record.unlockedIcons, record.scores);
}

void Progress::RestoreGameData(const std::vector<std::uint8_t>& bytes) {
  auto record = CloudData2::Decode(bytes);
  if (!record) {
    LogWarning("Cloud record refused: " + record.Error());
    return;
  }
  const CloudData2& r = record.Value();
  MergeProgress(r.levelCompleted, r.coins, r.unlockedIcons, r.scores, true);
}

void Progress::MergeOldCloudRecord(const CloudData& record) {
  MergeProgress(record.levelCompleted, std::nullopt, record.unlockedIcons, record.scores);
}

void Progress::MergeProgress(int levelCompleted, std::optional<int> recordCoins,
                             const std::vector<bool>& unlockedIcons,
                             const std::vector<int>& recordScores, bool replaceLevel) {
  if (auto why = Refusal(recordCoins, recordScores)) {
    LogWarning("Cloud record refused: " + *why);
    return;
  }
  // A record claims no more levels than its own scores cover (one entry per level of the build
  // that wrote it), so one from a build with more levels still merges.
  levelCompleted = static_cast<int>(
      std::min<std::int64_t>(levelCompleted, static_cast<std::int64_t>(recordScores.size())));
  bool progressChanged = false, scoresChanged = false, iconsChanged = false;
  // Completed against completed: a record that completed more levels moves the level and
  // brings its coins. A device that has never played takes the record's coins even at the same
  // level, so a reinstall gets back what the account earned.
  const bool recordAhead = replaceLevel || levelCompleted > currentLevel - 1;
  if (recordAhead) {
    currentLevel = levelCompleted + 1;
    progressChanged = true;
  }
  if (recordCoins && (recordAhead || NeverPlayed()) && *recordCoins != coins) {
    coins = std::min(*recordCoins, StoredLimits::kMaxCoins);
    progressChanged = true;
  }
  for (std::size_t i = 0; i < recordScores.size(); ++i) {
    const bool here = i < scores.size();
    const std::size_t past = here ? 0 : i - scores.size();
    if (!here && past >= scoresPastLastLevel_.size()) scoresPastLastLevel_.resize(past + 1, 0);
    int& best = here ? scores[i] : scoresPastLastLevel_[past];
    if (recordScores[i] <= best) continue;
    best = recordScores[i];
    scoresChanged = true;
  }
  const std::size_t icons = std::min(unlockedIcons.size(), iconsUnlocked.size());
  for (std::size_t i = kFirstPackedIcon; i < icons; ++i) {
    if (!unlockedIcons[i] || iconsUnlocked[i]) continue;
    iconsUnlocked[i] = true;
    iconsChanged = true;
  }
  totalScore = SumOfScores();
  UpdatePacksUnlocked();
  // Stored at once: otherwise the next start, and the next backup made from it, would lose it.
  if (progressChanged) SaveProgressPrefsData();
  if (scoresChanged) SaveScoreData();
  if (iconsChanged) SaveUnlockedIcons();
}

bool Progress::NeverPlayed() const {
  if (currentLevel != 1 || coins != kStartingCoins || SumOfScores() != 0) return false;
  return std::none_of(iconsUnlocked.begin() + std::min(kFirstPackedIcon, iconsUnlocked.size()),
                      iconsUnlocked.end(), [](bool unlocked) { return unlocked; });
}

void Progress::BackupGameData() {
  if (OnlineAccount* account = engine_.Service<OnlineAccount>())
    account->UpdateGameData(EncodeCloudRecord());
}

void Progress::SaveUnlockedIconsAndBackUp() {
  SaveUnlockedIcons();
  BackupGameData();
}

}  // namespace kelvo
