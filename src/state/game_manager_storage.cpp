// Stored settings and progress: the preference keys and the save files in the data folder.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/random.h"
#include "platform/services/files.h"
#include "platform/services/log.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui_template.h"
#include "state/game_manager.h"

namespace kelvo {
namespace {

// Pack 1 is icons 0 to 49, pack 2 is 50 to 106 and pack 3 is 107 to 209. A pack's last icon is the
// next pack's first minus 1.
constexpr int kPack2First = 50;
constexpr int kPack3First = 107;
constexpr int kPackedIcons = 210;  // icons 0 to 209 belong to the three packs

// The best a play can score, and the least a won play scores.
constexpr std::int64_t kTopScore = 1500;
constexpr std::int64_t kLowestWonScore = 250;

// Nothing is put between the two parts, so the folder path has to end with its separator.
std::string Path(const char* fileName) {
  return DataFolderPath() + fileName;
}

// The record in a save file, or nothing when there is none. A file that cannot be read or
// decoded is moved aside, so that the next save does not replace what may still be recovered.
template <class Record>
std::optional<Record> ReadSaveFile(const std::string& path) {
  // A missing file is normal, as on a first start, and must not be treated as a corrupt one.
  if (!FileExists(path)) return std::nullopt;
  std::string error;
  auto bytes = ReadWholeFile(path, &error);
  if (!bytes) {
    MoveAsideCorrupt(path, error);
    return std::nullopt;
  }
  auto record = Record::Decode(*bytes);
  if (!record) {
    MoveAsideCorrupt(path, record.Error());
    return std::nullopt;
  }
  return std::move(record).Value();
}

// A failed write is only logged: the caller is not told, and the values in memory stay as they
// are.
void WriteSaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  if (auto written = WriteFileAtomic(path, bytes); !written)
    LogWarning("Cannot save: " + written.Error());
}

// Both ends are included. A list too short to hold `last` counts as locked, which also keeps the
// iterators within the list.
bool AllUnlocked(const std::vector<bool>& icons, int first, int last) {
  if (static_cast<int>(icons.size()) <= last) return false;
  return std::all_of(icons.begin() + first, icons.begin() + last + 1, [](bool b) { return b; });
}

}  // namespace

// The order matters: the lists are first sized and filled with defaults, then the save files are
// laid over them, and the total is summed last. totalLevels and sprites must be set before the
// call, as they give the lists their lengths.
void GameManager::LoadGameData() {
  Prefs& prefs = Prefs::Instance();
  imagePack = {true, false, false};
  selectedImageGroup = prefs.GetInt(_imageGroupSelected, 0);
  currentLevel = prefs.GetInt(_currentLevel, 1);
  sound = LoadData(_sound, true);
  music = LoadData(_music, true);
  const int theme = prefs.GetInt(_uiColor, static_cast<int>(UIColor::Purple));
  // A stored number outside the themes becomes Red, whereas no stored number at all gives Purple.
  uiColor = theme < 0 || theme >= kThemeCount ? UIColor::Red : static_cast<UIColor>(theme);
  difficultyLevel =
      static_cast<DifficultyLevel>(prefs.GetInt(_difficultyLevel, int(DifficultyLevel::Normal)));
  coins = prefs.GetInt(_coins, 500);
  adConsent = LoadData(_gameAdConsent, false);
  // No stored answer and a stored 0 both read as false here, so either one brings the question up.
  if (!adConsent && UiTemplateLibrary::current) CreateUiTemplate(engine(), "Personalize Ads");
  gameTimePlayed = prefs.GetInt(_gamesPlayed, 0);
  animationSpeed = prefs.GetFloat(_animationSpeed, 1.0f);
  noAds = LoadData(_gameNoAds, false);
  tileScaleSize = prefs.GetFloat(_tileScaleSize, 0.35f);
  firstTime = LoadData(_firstTime, true);

  scores.assign(static_cast<std::size_t>(std::max(0, totalLevels)), 0);
  iconsUnlocked.assign(sprites.size(), false);
  std::fill_n(iconsUnlocked.begin(), std::min<std::size_t>(kPack2First, iconsUnlocked.size()),
              true);
  LoadScoreData();
  LoadTilesUnlockedData();
  totalScore = SumOfScores();
}

// Saved scores beyond the present level count are kept aside, and SaveScoreData appends them
// again. With 120 saved and 100 levels, 100 go to scores, 20 are set aside, and the next save
// writes all 120.
void GameManager::LoadScoreData() {
  scores.resize(static_cast<std::size_t>(std::max(0, totalLevels)), 0);
  scoresPastLastLevel_.clear();
  if (auto saved = ReadSaveFile<ScoresData>(Path(_scoreDataPath))) {
    const std::size_t n = std::min(saved->data.size(), scores.size());
    std::copy_n(saved->data.begin(), n, scores.begin());
    scoresPastLastLevel_.assign(saved->data.begin() + static_cast<std::ptrdiff_t>(n),
                                saved->data.end());
    return;
  }
  // A broken sd.save has been moved aside by now: like a missing one, the legacy file decides.
  if (auto legacy = ReadSaveFile<Save>(Path(_legacySavePath))) {
    MigrateLegacyScores(*legacy);
    // Once this file is written, the next load finds it and skips the migration, so the random
    // scores are not drawn anew at each start.
    SaveScoreData();
  }
}

// Turns old stars into scores: none leaves the level at its present score, one draws a random
// score, and more are computed from helps and time. With 3 helps and a time of 200, the score is
// 1500 - 240 - 200 = 1060; with 10 helps and 600 it would be 100 and is raised to 250.
void GameManager::MigrateLegacyScores(const Save& legacy) {
  // The lists should be as long as `stars`; a missing entry counts as 0.
  auto at = [](const std::vector<std::int32_t>& list, std::size_t i) -> std::int64_t {
    // Widened to 64 bits, so that adding three entries and multiplying by 80 cannot overflow.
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
    scores[i] = static_cast<int>(std::clamp(score, kLowestWonScore, kTopScore));
  }
}

void GameManager::LoadTilesUnlockedData() {
  auto saved = ReadSaveFile<TileUnlockData>(Path(_tileUnlockDataPath));
  if (!saved) return;
  // The smallest of the three lengths keeps both lists in range and leaves out icons past the
  // packs. Starting at 50 keeps the first pack unlocked whatever the file says.
  const std::size_t end =
      std::min({saved->data.size(), std::size_t{kPackedIcons}, iconsUnlocked.size()});
  for (std::size_t i = kPack2First; i < end; ++i) iconsUnlocked[i] = saved->data[i];
  ParseUnlockedTilesData();
}

// Must run after a change to iconsUnlocked, since the pack flags are derived from it: one locked
// icon among 50 to 106 keeps the second pack locked. The first pack's flag is not touched.
void GameManager::ParseUnlockedTilesData() {
  imagePack[1] = AllUnlocked(iconsUnlocked, kPack2First, kPack3First - 1);
  imagePack[2] = AllUnlocked(iconsUnlocked, kPack3First, kPackedIcons - 1);
}

// Sums in 64 bits and clamps, so a huge total stops at the int limit instead of wrapping around.
int GameManager::SumOfScores() const {
  std::int64_t sum = 0;
  for (int s : scores) sum += s;
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Sets the value without calling Prefs::Save(), unlike SaveProgressPrefsData and
// SaveFinalPrefsData, which also store the coins.
void GameManager::SaveCoinsData() {
  Prefs::Instance().SetInt(_coins, coins);
}
void GameManager::SaveSoundData() {
  SaveData(_sound, sound);
}
void GameManager::SaveMusicData() {
  SaveData(_music, music);
}
void GameManager::SaveUIColor() {
  Prefs::Instance().SetInt(_uiColor, static_cast<int>(uiColor));
}

void GameManager::SaveDifficltyLevelData() {
  Prefs::Instance().SetInt(_difficultyLevel, static_cast<int>(difficultyLevel));
}

void GameManager::SaveAnimationSpeedData() {
  Prefs::Instance().SetFloat(_animationSpeed, animationSpeed);
}

void GameManager::SaveTileScaleSize() {
  Prefs::Instance().SetFloat(_tileScaleSize, tileScaleSize);
}

void GameManager::SaveImageGroup() {
  Prefs::Instance().SetInt(_imageGroupSelected, selectedImageGroup);
}

// Stores the same 1 that the bool LoadData takes for true.
void GameManager::SaveAdConsentGiven() {
  adConsent = true;
  Prefs::Instance().SetInt(_gameAdConsent, 1);
}

// `firstTime` keeps its value until the next start.
void GameManager::SaveFirstTimeData() {
  Prefs::Instance().SetInt(_firstTime, 0);
}

void GameManager::SaveNoAdsData() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_gameNoAds, 1);
  prefs.Save();
}

void GameManager::SaveProgressPrefsData() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_currentLevel, currentLevel);
  prefs.SetInt(_coins, coins);
  prefs.SetInt(_gamesPlayed, gameTimePlayed);
  prefs.Save();
}

void GameManager::SaveFinalPrefsData() {
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt(_coins, coins);
  prefs.Save();
}

// Only the current instance saves: another copy would overwrite the stored coins with its own.
void GameManager::OnApplicationQuit() {
  // The store is a file of ours: nothing writes it for us when the app ends.
  if (Instance == this) SaveFinalPrefsData();
}

// Known levels come first, then the scores set aside at load. Those exist only when the file
// filled scores completely, so each entry returns to its old index as long as scores keeps its
// length.
void GameManager::SaveScoreData() {
  ScoresData record;
  record.data.assign(scores.begin(), scores.end());
  record.data.insert(record.data.end(), scoresPastLastLevel_.begin(), scoresPastLastLevel_.end());
  WriteSaveFile(Path(_scoreDataPath), record.Encode());
}

// The first fifty icons are written as well, so that an entry's position stays the icon's number,
// which LoadTilesUnlockedData relies on.
void GameManager::SaveTilesUnlockedData() {
  WriteSaveFile(Path(_tileUnlockDataPath), TileUnlockData{iconsUnlocked}.Encode());
}

void GameManager::SaveData(std::string_view name, int value) {
  Prefs::Instance().SetInt(name, value);
}

void GameManager::SaveData(std::string_view name, float value) {
  Prefs::Instance().SetFloat(name, value);
}

void GameManager::SaveData(std::string_view name, const std::string& value) {
  Prefs::Instance().SetString(name, value);
}

// Needed beside the std::string overload: a string literal would otherwise convert to bool, which
// C++ prefers to building a std::string, and be stored as 1.
void GameManager::SaveData(std::string_view name, const char* value) {
  Prefs::Instance().SetString(name, value);
}

void GameManager::SaveData(std::string_view name, bool value) {
  Prefs::Instance().SetInt(name, value ? 1 : 0);
}

int GameManager::LoadData(std::string_view name, int defaultValue) {
  return Prefs::Instance().GetInt(name, defaultValue);
}

float GameManager::LoadData(std::string_view name, float defaultValue) {
  return Prefs::Instance().GetFloat(name, defaultValue);
}

std::string GameManager::LoadData(std::string_view name, const std::string& defaultValue) {
  return Prefs::Instance().GetString(name, defaultValue);
}

// As with SaveData, this overload keeps a literal default from choosing the bool version.
std::string GameManager::LoadData(std::string_view name, const char* defaultValue) {
  return Prefs::Instance().GetString(name, defaultValue);
}

// A missing key gives the default, but a stored value is true only when it is exactly 1: a stored
// 0 or 2 reads as false even if the default is true.
bool GameManager::LoadData(std::string_view name, bool defaultValue) {
  Prefs& prefs = Prefs::Instance();
  if (!prefs.HasKey(name)) return defaultValue;
  return prefs.GetInt(name, 0) == 1;
}

}  // namespace kelvo
