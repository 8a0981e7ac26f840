// The progress as stored: its preference keys and its save files in the data folder.
#include "state/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/deal.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "platform/services/save_health.h"
#include "state/design_table.h"
#include "state/game_config.h"
#include "state/player_settings.h"
#include "state/stored_limits.h"
#include "state/stored_prefs.h"

namespace kelvo {
namespace {

constexpr int kPack2First = 50;
constexpr int kPack3First = 107;
constexpr int kPackedIcons = 210;  // icons 0 to 209 belong to the three packs

using namespace StoredLimits;

// The least a won play scores.
constexpr std::int64_t kLowestWonScore = 250;

std::string Path(const char* fileName) {
  return DataFolderPath() + fileName;
}

// The record in a save file of the player's, from its last good copy when the file itself is
// damaged; nothing when neither decodes.
template <class Record>
std::optional<Record> ReadSaveFile(const std::string& path) {
  std::optional<Record> result;
  ReadKeptFile(path, [&result](std::span<const std::uint8_t> bytes) -> Result<void> {
    auto record = Record::Decode(bytes);
    if (!record) return Failure{record.Error()};
    result = std::move(record).Value();
    return {};
  });
  return result;
}

// The legacy file is only ever read: a broken one is moved aside and nothing replaces it.
std::optional<Save> ReadLegacyFile(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  auto bytes = ReadWholeFile(path, kMaxKeptFileBytes);
  if (!bytes) {
    MoveAsideCorrupt(path, bytes.Error());
    return std::nullopt;
  }
  auto record = Save::Decode(*bytes);
  if (!record) {
    MoveAsideCorrupt(path, record.Error());
    return std::nullopt;
  }
  return std::move(record).Value();
}

constexpr int kDefaultIconCount = 210;

int CountIcons(const std::string& path) {
  int n = 0;
  if (auto table = ReadDesignTable(path, "packs"))
    for (auto& pack : (*table)["packs"])
      if (pack.contains("icons") && pack["icons"].is_array())
        n += static_cast<int>(pack["icons"].size());
  if (n < kDefaultIconCount) {
    LogWarning(path + ": fewer than 210 icons; using 210 placeholders");
    return kDefaultIconCount;
  }
  return n;
}

bool AllUnlocked(const std::vector<bool>& icons, int first, int last) {
  if (static_cast<int>(icons.size()) <= last) return false;
  return std::all_of(icons.begin() + first, icons.begin() + last + 1, [](bool b) { return b; });
}

}  // namespace

void Progress::LoadIcons() {
  const int icons = CountIcons(Config().dataDir + "/icons.json");
  sprites.clear();
  for (int i = 0; i < icons; ++i) sprites.push_back(Sprite::Icon(i));
}

void Progress::Initialize() {
  const int n = engine_.sceneCount();
  totalLevels = n - 2;
  totalChapters = static_cast<int>(std::ceil((n - 2) / 40.0));
  packKinds.clear();
  Load();
}

void Progress::Play() {
  const int s = currentLevel;
  if (s <= 0) {
    engine_.LoadScene(1);
  } else if (s > totalLevels) {
    if (engine_.activeSceneIndex() != 0) engine_.LoadScene(0);
  } else {
    engine_.LoadScene(s);
  }
}

int Progress::GetStars(int levelNumber) const {
  const int i = levelNumber - 1;
  const int score = i >= 0 && i < static_cast<int>(scores.size()) ? scores[i] : 0;
  if (score > 1000) return 3;
  if (score > 600) return 2;
  return 1;
}

// Dealing of tile kinds: the selected pack's kinds, and a deal in whole triples.
void Progress::LoadPackKinds() {
  int first = 0, last = 49;
  switch (settings_.selectedImageGroup) {
    case 1:
      first = 50, last = 106;
      break;
    case 2:
      first = 107, last = 209;
      break;
    default:
      break;
  }
  packKinds.clear();
  for (int k = first; k <= last; ++k) packKinds.push_back(k);
}

std::vector<int> Progress::DealKinds(int tileCount, int kindCount) {
  return game::DealKinds(packKinds, tileCount, kindCount);
}

void Progress::Load() {
  Prefs& prefs = Prefs::Instance();
  packsUnlocked = {true, false, false};
  currentLevel = CheckedInt(_currentLevel, 1, 1, std::numeric_limits<int>::max(), 1);
  const int storedCoins = prefs.GetInt(_coins, 500);
  coins = CheckedInt(_coins, 500, 0, kMaxCoins, storedCoins < 0 ? 0 : kMaxCoins);
  gameTimePlayed = CheckedInt(_gamesPlayed, 0, 0, kGamesPerAd - 1, 0);
  noAds = LoadData(_gameNoAds, false);
  firstTime = LoadData(_firstTime, true);

  scores.assign(static_cast<std::size_t>(std::max(0, totalLevels)), 0);
  iconsUnlocked.assign(sprites.size(), false);
  std::fill_n(iconsUnlocked.begin(), std::min<std::size_t>(kPack2First, iconsUnlocked.size()),
              true);
  LoadScoreData();
  LoadUnlockedIcons();
  LoadPacksBought();
  totalScore = SumOfScores();
  if (!prefs.FoundStoredValues()) RecoverLevelFromScores();
}

// With the preferences lost, the scores still tell how far the player came: every level with a
// score has been won or skipped, so play goes on after the highest one.
void Progress::RecoverLevelFromScores() {
  for (int i = static_cast<int>(scores.size()) - 1; i >= 0; --i) {
    if (scores[static_cast<std::size_t>(i)] <= 0) continue;
    currentLevel = i + 2;
    LogWarning("No stored preferences: level " + std::to_string(currentLevel) +
               " is open, after the highest level with a score");
    return;
  }
}

void Progress::LoadPacksBought() {
  const int bought = Prefs::Instance().GetInt(_packsBought, 0);
  const int firsts[] = {kPack2First, kPack3First, kPackedIcons};
  for (int pack = 1; pack <= 2; ++pack) {
    if (!(bought & (1 << pack))) continue;
    const int end = std::min(firsts[pack], static_cast<int>(iconsUnlocked.size()));
    for (int i = firsts[pack - 1]; i < end; ++i) iconsUnlocked[i] = true;
  }
  if (bought) UpdatePacksUnlocked();
}

void Progress::SavePurchase() {
  // The balance and the packs bought go to the preference store in one write, so a crash
  // cannot charge for a pack without unlocking it; the unlock file and the backup follow.
  int bought = Prefs::Instance().GetInt(_packsBought, 0);
  for (int pack = 1; pack <= 2; ++pack)
    if (packsUnlocked[static_cast<std::size_t>(pack)]) bought |= 1 << pack;
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_coins, coins);
  prefs.SetInt(_packsBought, bought);
  prefs.Save();
  SaveUnlockedIconsAndBackUp();
}

void Progress::LoadScoreData() {
  scores.resize(static_cast<std::size_t>(std::max(0, totalLevels)), 0);
  scoresPastLastLevel_.clear();
  savedScores_.reset();
  if (auto saved = ReadSaveFile<ScoresData>(Path(_scoreDataPath))) {
    const auto outside = std::count_if(saved->data.begin(), saved->data.end(),
                                       [](int s) { return s < 0 || s > kTopScore; });
    if (outside > 0) {
      LogWarning("sd.save: " + std::to_string(outside) + " scores outside 0 to " +
                 std::to_string(kTopScore) + " are held to that range");
    }
    for (auto& s : saved->data) s = std::clamp(s, 0, kTopScore);
    const std::size_t n = std::min(saved->data.size(), scores.size());
    std::copy_n(saved->data.begin(), n, scores.begin());
    scoresPastLastLevel_.assign(saved->data.begin() + static_cast<std::ptrdiff_t>(n),
                                saved->data.end());
    return;
  }
  // Neither sd.save nor its last good copy loads: like a missing one, the legacy file decides.
  if (auto legacy = ReadLegacyFile(Path(_legacySavePath))) {
    MigrateLegacyScores(*legacy);
    SaveScoreData();
  }
}

void Progress::MigrateLegacyScores(const Save& legacy) {
  // The lists should be as long as `stars`; a missing entry counts as 0.
  auto at = [](const std::vector<std::int32_t>& list, std::size_t i) -> std::int64_t {
    return i < list.size() ? list[i] : 0;
  };
  const std::size_t n = std::min(legacy.stars.size(), scores.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (legacy.stars[i] <= 0) continue;
    if (legacy.stars[i] == 1) {
      scores[i] = Random::Range(400, 600);
      continue;
    }
    // Helps cost 80 points each, as they do in a play; the result stays within a won play's.
    const std::int64_t helps = at(legacy.undo, i) + at(legacy.hint, i) + at(legacy.shuffle, i);
    const std::int64_t score = kTopScore - 80 * helps - at(legacy.time, i);
    scores[i] = static_cast<int>(std::clamp<std::int64_t>(score, kLowestWonScore, kTopScore));
  }
}

void Progress::LoadUnlockedIcons() {
  auto saved = ReadSaveFile<TileUnlockData>(Path(_unlockedIconsPath));
  if (!saved) return;
  const std::size_t end =
      std::min({saved->data.size(), std::size_t{kPackedIcons}, iconsUnlocked.size()});
  for (std::size_t i = kPack2First; i < end; ++i) iconsUnlocked[i] = saved->data[i];
  UpdatePacksUnlocked();
}

void Progress::UpdatePacksUnlocked() {
  packsUnlocked[1] = AllUnlocked(iconsUnlocked, kPack2First, kPack3First - 1);
  packsUnlocked[2] = AllUnlocked(iconsUnlocked, kPack3First, kPackedIcons - 1);
}

int Progress::SumOfScores() const {
  std::int64_t sum = 0;
  for (int s : scores) sum += s;
  return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

void Progress::AddCoins(int amount) {
  coins = AddClamped(coins, amount, 0, kMaxCoins);
  if (!engine_.inFrame()) {
    FlushCoins();
    return;
  }
  SaveCoinsData();
  coinsUnsaved_ = true;
}

void Progress::SaveCoinsData() {
  Prefs::Instance().SetInt(_coins, coins);
}
// `firstTime` keeps its value until the next start.
void Progress::SaveFirstTimeData() {
  Prefs::Instance().SetInt(_firstTime, 0);
}

void Progress::SaveNoAdsData() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_gameNoAds, 1);
  prefs.Save();
}

void Progress::SaveProgressPrefsData() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_currentLevel, currentLevel);
  prefs.SetInt(_coins, coins);
  prefs.SetInt(_gamesPlayed, gameTimePlayed);
  prefs.Save();
}

void Progress::FlushCoins() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_coins, coins);
  prefs.Save();
  coinsUnsaved_ = false;
}

// A frame's coins survive the app being killed before the next frame is shown; they reach the
// disk with the next flush (the level's end, the background, the quit): a disk sync for every
// triple would cost several a play.
void Progress::SaveCoinsOfTheFrame() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_coins, coins);
  prefs.Save(KeptCommit::Written);
  coinsUnsaved_ = false;
}

void Progress::SaveScoreData() {
  ScoresData record;
  record.data.assign(scores.begin(), scores.end());
  record.data.insert(record.data.end(), scoresPastLastLevel_.begin(), scoresPastLastLevel_.end());
  // Every level's end saves; most leave the best scores as they were. While any save fails
  // (the file or its last good copy), every save writes as before.
  if (savedScores_ && record.data == *savedScores_) return;
  const bool saved = WriteKeptFile(Path(_scoreDataPath), record.Encode());
  if (saved && !SaveHealth::Instance().Failing()) {
    savedScores_ = std::move(record.data);
  } else {
    savedScores_.reset();
  }
}

void Progress::SaveUnlockedIcons() {
  WriteKeptFile(Path(_unlockedIconsPath), TileUnlockData{iconsUnlocked}.Encode());
}

}  // namespace kelvo
