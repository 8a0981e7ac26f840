// The cloud progress record: what leaves the device, and the merge of what comes back, which
// never moves the level back, lowers a score or locks an icon.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "app/managers.h"
#include "online/api_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nrbf/nrbf.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/services/save_journal.h"
#include "state/game_events.h"
#include "state/game_manager.h"
#include "state/parts.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Boots a GameManager and an ApiManager on an empty data folder, then checks how Progress merges
// cloud records. A test sets Progress fields directly, merges a record and compares the fields, or
// reads back the files that the merge wrote. Records arrive as CloudData2 through UpdateGameData,
// either as an object or as encoded bytes, or in the older CloudData form through
// MergeOldCloudRecord; several tables run each case through both forms. Progress is reached as an
// engine service, so the scene load has to be applied before a test touches it.
std::vector<bool> Icons(std::initializer_list<std::pair<int, int>> ranges, int count = 210) {
  std::vector<bool> icons(static_cast<std::size_t>(count), false);
  // Both ends are inclusive, so {0, 49} sets 50 entries. The index is unchecked: last has to stay
  // below count, which is why {0, 299} comes with a count of 300.
  for (auto [first, last] : ranges)
    for (int i = first; i <= last; ++i) icons[static_cast<std::size_t>(i)] = true;
  return icons;
}

CloudData2 Record(int levelCompleted, int coins, std::vector<int> scores = {},
                  std::vector<bool> icons = {}) {
  // The braces take icons before scores, the reverse of this helper's parameters.
  return CloudData2{levelCompleted, coins, std::move(icons), std::move(scores)};
}

// What a merge may change.
struct Merged {
  int currentLevel, coins, totalScore;
  std::vector<int> scores;
  std::vector<bool> icons;
  std::array<bool, 3> packs;
  // Vector equality includes the size, so a merge that lengthened scores or icons would also count
  // as a change.
  bool operator==(const Merged&) const = default;
};

// Copies the values, so a snapshot taken before a merge doesn't follow the live Progress.
Merged Of(const Progress& p) {
  return {p.currentLevel, p.coins, p.totalScore, p.scores, p.iconsUnlocked, p.packsUnlocked};
}

// The game on an empty data folder of its own, with ten levels and the backend client.
class CloudTest : public ::testing::Test {
 protected:
  CloudTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::path(KELVO_TEST_TMP) / "cloud" / info->name();
    std::error_code ec;
    fs::remove_all(dir, ec);
    SetDataFolder(dir);
    // The Prefs instance is static and outlives a fixture. Dropping it after the folder switch
    // keeps the values of an earlier test out of this one.
    Prefs::ResetInstance();
    std::vector<SceneInfo> list{{"Menu", [](Engine& e) {
                                   e.CreateObject("GM").AddComponent<GameManager>();
                                   AddManager<ApiManager>(e, "ApiManager");
                                 }}};
    // Menu, ten of these and UI make 12 scenes, which GameManager counts as 10 levels; the
    // ten-entry score lists below depend on that.
    for (int i = 0; i < 10; ++i) list.push_back({"Level", nullptr});
    list.push_back({"UI", nullptr});
    engine.SetSceneList(std::move(list));
    engine.LoadScene(0);
    // The load requested above takes effect here. Until the Menu builder has run there is no
    // GameManager, and the accessors below would dereference a null service.
    engine.ApplyPendingLoads();
  }
  ~CloudTest() override { Prefs::ResetInstance(); }

  GameEvents& hub() { return *engine.Service<GameEvents>(); }
  PlayerSettings& settings() { return *engine.Service<PlayerSettings>(); }
  Progress& progress() { return *engine.Service<Progress>(); }
  // A merge changes memory only.
  void ExpectNothingStored() {
    // Any file fails this, a backup or journal included.
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(Prefs::Instance().All().empty());
  }

  fs::path dir;
  Engine engine;
};

// The record holds the last level completed and currentLevel the next one to play, so a record of
// n stands for level n + 1: 4 against a local 5 changes nothing, while 12 against 1 gives 13.
// Coins are replaced when the level moves, even by fewer, or when the device is still fresh.
TEST_F(CloudTest, LevelMovesOnlyForwardAndCoinsFollowThatMoveOrAFreshDevice) {
  struct Case {
    const char* name;
    int localLevel, localCoins, recordCompleted, recordCoins;
    int level, coins;  // after the merge of the current record form
  };
  // INT_MAX can't be incremented as an int, so reaching 13 in that case depends on the cap at the
  // 12 scores. That result also lies past the fixture's ten levels: the record's own score count
  // is the limit, not this build's.
  const Case cases[] = {
      {"record behind", 20, 300, 3, 999, 20, 300},
      {"record at the same point", 5, 300, 4, 999, 5, 300},
      // Completed against completed: one level more is ahead.
      {"record one level ahead", 1, 524, 1, 1026, 2, 1026},
      {"record one level ahead with fewer coins", 5, 300, 5, 100, 6, 100},
      {"fresh device", 1, 500, 12, 50, 13, 50},
      {"record with no level onto a fresh device", 1, 500, 0, 999, 1, 999},
      {"record with no level onto a device that has played", 1, 300, 0, 999, 1, 300},
      // A record claims no more levels than its scores cover (here 12, a 12-level build).
      {"record past its own scores", 3, 300, 1000000, 999, 13, 999},
      {"record past any level", 3, 300, INT_MAX, 999, 13, 999},
      {"coins past the cap", 1, 300, 5, INT_MAX, 6, 999999999},
  };
  // Zero scores raise nothing locally; they are here only to let a record claim up to 12 levels.
  // Because they leave no score behind, the device still counts as fresh in the later cases.
  const std::vector<int> twelveLevels(12, 0);
  for (const Case& c : cases) {
    for (bool older : {false, true}) {
      progress().currentLevel = c.localLevel;
      progress().coins = c.localCoins;
      if (older) {
        progress().MergeOldCloudRecord(CloudData{c.recordCompleted, 50, 0, {}, twelveLevels});
      } else {
        progress().UpdateGameData(Record(c.recordCompleted, c.recordCoins, twelveLevels));
      }
      const char* form = older ? "CloudData" : "CloudData2";
      EXPECT_EQ(progress().currentLevel, c.level) << c.name << ", " << form;
      // The older form carries no coins, so the local coins have to stay even when the level
      // moves.
      EXPECT_EQ(progress().coins, older ? c.localCoins : c.coins) << c.name << ", " << form;
    }
  }
}

// A device is fresh only if level, coins, scores and icons are all at their starting values. Each
// case disturbs one of them, which must be enough to keep the 7777 coins of a level 0 record out.
TEST_F(CloudTest, ADeviceWithAnythingEarnedKeepsItsCoinsAtTheRecordsLevel) {
  struct Case {
    const char* name;
    void (*earn)(Progress&);
  };
  const Case cases[] = {
      {"a score", [](Progress& g) { g.scores[0] = 900; }},
      {"an icon", [](Progress& g) { g.iconsUnlocked[60] = true; }},
      {"coins", [](Progress& g) { g.coins += 50; }},
  };
  for (const Case& c : cases) {
    // The previous case's earning is still in Progress, so the whole starting state is put back
    // first.
    progress().currentLevel = 1;
    progress().coins = Progress::kStartingCoins;
    progress().scores.assign(progress().scores.size(), 0);
    progress().iconsUnlocked = Icons({{0, 49}});
    c.earn(progress());
    // Read after earn, since the last case changes the coins themselves.
    const int coins = progress().coins;
    progress().UpdateGameData(Record(0, 7777));
    EXPECT_EQ(progress().coins, coins) << c.name;
  }
}

// Each score becomes the larger of the two, and entries the record lacks keep the local value. In
// the first case 500 against 600 gives 600 and 1200 against 1000 stays, for a total of 600 + 1200
// + 900 = 2700.
TEST_F(CloudTest, ScoresOnlyRiseAndTheTotalIsTheirSum) {
  const std::vector<int> local{500, 0, 1200, 800, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<int> record, merged;
  };
  const Case cases[] = {
      {"higher and lower", {600, 0, 1000, 900}, {600, 0, 1200, 900, 0, 0, 0, 0, 0, 0}},
      {"fewer entries than levels", {1400}, {1400, 0, 1200, 800, 0, 0, 0, 0, 0, 0}},
      {"more entries than levels",
       std::vector<int>(12, 1000),
       {1000, 1000, 1200, 1000, 1000, 1000, 1000, 1000, 1000, 1000}},
      {"negative entries", {-5, -5, -5, -5}, local},
  };
  for (const Case& c : cases) {
    for (bool older : {false, true}) {
      progress().scores = local;
      progress().totalScore = 2500;
      progress().currentLevel = 20;
      if (older) {
        // The record's own total of 99999 must not be adopted; the total is summed again from the
        // merged scores.
        progress().MergeOldCloudRecord(CloudData{3, 50, 99999, {}, c.record});
      } else {
        // Passed as an object, a negative score merely loses to the local one. The same kind of
        // value in encoded bytes gets the whole record refused, as
        // RecordsWithImpossibleValuesAreRefusedWhole shows.
        progress().UpdateGameData(Record(3, 0, c.record));
      }
      EXPECT_EQ(progress().scores, c.merged) << c.name << (older ? ", CloudData" : "");
      EXPECT_EQ(progress().totalScore, std::accumulate(c.merged.begin(), c.merged.end(), 0))
          << c.name;
      EXPECT_EQ(progress().currentLevel, 20);
    }
  }
}

// Icons 50 to 106 form the second pack and 107 to 209 the third, and a pack opens only when its
// whole range is unlocked: the last case lacks just icon 100 and stays closed. Entries past the
// 210 icons are dropped.
TEST_F(CloudTest, IconsOnlyUnlockAndPacksFollow) {
  struct Case {
    const char* name;
    std::vector<bool> record, merged;
    bool pack2, pack3;
  };
  // Here icon 60 is unlocked and, to show the first 50 entries of a record are ignored, icon 10
  // is locked.
  const std::vector<bool> local = [] {
    auto icons = Icons({{0, 49}, {60, 60}});
    icons[10] = false;
    return icons;
  }();
  // Starts from local, so each expected list keeps icon 60 unlocked and icon 10 locked.
  const auto with = [&local](std::initializer_list<std::pair<int, int>> ranges) {
    auto icons = local;
    for (auto [first, last] : ranges)
      for (int i = first; i <= last; ++i) icons[static_cast<std::size_t>(i)] = true;
    return icons;
  };
  const Case cases[] = {
      {"all locked in the record", Icons({}), local, false, false},
      {"one more unlocked", Icons({{70, 70}}), with({{70, 70}}), false, false},
      {"first pack in the record", Icons({{0, 49}}), local, false, false},
      {"second pack", Icons({{50, 106}}), with({{50, 106}}), true, false},
      {"third pack", Icons({{107, 209}}), with({{107, 209}}), false, true},
      {"longer than the icon count", Icons({{0, 299}}, 300), with({{50, 209}}), true, true},
      {"shorter", Icons({{0, 54}}, 55), with({{50, 54}}), false, false},
      {"second pack but one", Icons({{50, 99}, {101, 106}}), with({{50, 99}, {101, 106}}), false,
       false},
  };
  for (const Case& c : cases) {
    for (bool older : {false, true}) {
      progress().iconsUnlocked = local;
      // Packs opened by the previous run would otherwise still be open.
      progress().packsUnlocked = {true, false, false};
      if (older) {
        progress().MergeOldCloudRecord(CloudData{0, 50, 0, c.record, {}});
      } else {
        progress().UpdateGameData(Record(0, 0, {}, c.record));
      }
      EXPECT_EQ(progress().iconsUnlocked, c.merged) << c.name << (older ? ", CloudData" : "");
      EXPECT_EQ(progress().packsUnlocked, (std::array<bool, 3>{true, c.pack2, c.pack3})) << c.name;
    }
  }
}

TEST_F(CloudTest, BytesThatAreNotACloudData2RecordChangeNothing) {
  // Well formed, and with values that would move the level and raise scores if the bytes path
  // accepted the older class name.
  NrbfObject older{"CloudData"};
  older.Add("levelCompleted", 9)
      .Add("iconsUnlocked", 50)
      .Add("totalScore", 0)
      .Add("unlockedIcons", NrbfBoolList{Icons({{0, 209}})})
      .Add("scores", NrbfIntList{std::vector<int>(10, 1500)});
  Bytes truncated = Record(9, 5, std::vector<int>(10, 1500), Icons({{0, 209}})).Encode();
  truncated.resize(truncated.size() - 20);
  const std::string text = "{\"levelCompleted\": 9, \"coins\": 5}";
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"the older record", NrbfWrite(older)},
      {"text", Bytes(text.begin(), text.end())},
      {"nothing", {}},
      {"cut short", truncated},
      {"a scores file", ScoresData{std::vector<int>(10, 1500)}.Encode()},
  };
  progress().currentLevel = 3;
  progress().coins = 300;
  progress().scores[0] = 700;
  progress().totalScore = 700;
  const Merged before = Of(progress());
  for (const Case& c : cases) {
    EXPECT_FALSE(progress().DecodeCloudRecord(c.bytes)) << c.name;
    progress().UpdateGameData(c.bytes);
    EXPECT_EQ(Of(progress()), before) << c.name;
  }
  // Has to come before the whole record is merged, because that merge writes files.
  ExpectNothingStored();

  // The same record whole does merge.
  progress().UpdateGameData(Record(9, 5, std::vector<int>(10, 1500), Icons({{0, 209}})).Encode());
  EXPECT_EQ(progress().currentLevel, 10);
  // Falls from 300 because the level moved from 3 to 10.
  EXPECT_EQ(progress().coins, 5);
  EXPECT_EQ(progress().totalScore, 15000);
  EXPECT_EQ(progress().packsUnlocked, (std::array<bool, 3>{true, true, true}));
}

TEST_F(CloudTest, RecordOfTheCurrentStateMergesToNoChange) {
  progress().currentLevel = 4;
  progress().coins = 123;
  progress().scores = {1400, 900, 300, 0, 0, 0, 0, 0, 0, 0};
  progress().totalScore = 2600;
  progress().iconsUnlocked = Icons({{0, 106}, {200, 201}});
  // The merge derives the packs from the icons, so they have to agree beforehand or the comparison
  // would show a change. Icons 0 to 106 open the second pack; 200 and 201 alone leave the third
  // closed.
  progress().UpdatePacksUnlocked();
  const Bytes bytes = progress().EncodeCloudRecord();
  const auto record = progress().DecodeCloudRecord(bytes);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->levelCompleted, 3);
  EXPECT_EQ(record->coins, 123);
  EXPECT_EQ(record->unlockedIcons, progress().iconsUnlocked) << "one entry per icon";
  EXPECT_EQ(record->scores, progress().scores) << "one entry per level";
  const Merged before = Of(progress());
  progress().UpdateGameData(bytes);
  EXPECT_EQ(Of(progress()), before);
}

TEST_F(CloudTest, UnlockAllIconsStoresTheIconFile) {
  for (int i = 107; i <= 209; ++i) progress().iconsUnlocked[static_cast<std::size_t>(i)] = true;
  progress().SaveUnlockedIconsAndBackUp();
  auto bytes = ReadWholeFile(dir / "tud2.save");
  ASSERT_TRUE(bytes) << bytes.Error();
  auto stored = TileUnlockData::Decode(*bytes);
  ASSERT_TRUE(stored) << stored.Error();
  // Icons 0 to 49 were unlocked from the start; the test set only the third pack.
  EXPECT_EQ(stored.Value().data, Icons({{0, 49}, {107, 209}}));
}

// A merge that changed the progress is on disk at once, in the same files a level's end writes:
// a restart, and the backup made after it, keep it.
TEST_F(CloudTest, AMergeThatChangedAnythingIsStoredAtOnce) {
  progress().currentLevel = 2;
  progress().coins = 900;
  std::vector<int> scores(10, 0);
  std::fill_n(scores.begin(), 8, 1400);
  progress().UpdateGameData(Record(8, 40, scores, Icons({{0, 106}})).Encode());
  ASSERT_EQ(progress().currentLevel, 9);

  // Parses the file itself rather than asking the live Prefs instance, whose values would not
  // prove that anything was written.
  auto prefs = Prefs::ReadFrom(dir / "prefs.json");
  ASSERT_TRUE(prefs) << prefs.Error();
  EXPECT_EQ(prefs->GetInt("current_level"), 9);
  EXPECT_EQ(prefs->GetInt("coins"), 40);
  auto bytes = ReadWholeFile(dir / "sd.save");
  ASSERT_TRUE(bytes) << bytes.Error();
  auto stored = ScoresData::Decode(*bytes);
  ASSERT_TRUE(stored) << stored.Error();
  EXPECT_EQ(stored.Value().data, scores);
  auto icons = TileUnlockData::Decode(ReadWholeFile(dir / "tud2.save").ValueOr(Bytes{}));
  ASSERT_TRUE(icons) << icons.Error();
  EXPECT_EQ(icons.Value().data, Icons({{0, 106}}));

  // Only what changed is written again.
  struct Case {
    const char* name;
    CloudData2 record;
    std::set<std::string> written;
  };
  // The cases build on each other. The score case lifts the first level from 1400 to 1450, so the
  // last record's 1400 changes no score; its 10 completed levels move the level from 9 to 11, and
  // level and coins both live in prefs.json.
  const Case cases[] = {
      {"nothing new", Record(8, 40, scores, Icons({{0, 106}})), {}},
      {"one score", Record(3, 0, {1450}), {"sd.save"}},
      {"one icon", Record(3, 0, {}, Icons({{150, 150}})), {"tud2.save"}},
      {"level", Record(10, 7, scores), {"prefs.json"}},
  };
  for (const Case& c : cases) {
    // Emptied first, so whatever is in the folder afterwards was written by this merge.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    progress().UpdateGameData(c.record);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() != ".bak" && entry.path().filename() != kJournalName)
        written.insert(entry.path().filename().string());
    EXPECT_EQ(written, c.written) << c.name;
  }
}

// Apart from the one bad or absent member, each record would move the level from 3 to 10 or raise
// a score, so an unchanged state shows that no part of it was taken.
TEST_F(CloudTest, RecordsWithImpossibleValuesAreRefusedWhole) {
  std::vector<std::string> warnings;
  // The sink holds a reference to the local warnings, so it has to be replaced before the test
  // returns.
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  NrbfObject withoutCoins{"CloudData2"};
  withoutCoins.Add("levelCompleted", 9)
      .Add("unlockedIcons", NrbfBoolList{Icons({{0, 209}})})
      .Add("scores", NrbfIntList{std::vector<int>(10, 1000)});
  std::vector<int> tooHigh(10, 1000);
  tooHigh[4] = INT_MAX;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"coins below 0", Record(9, -1000000, std::vector<int>(10, 1000)).Encode()},
      {"a score past the best a play can score", Record(9, 10, tooHigh).Encode()},
      {"a negative score", Record(9, 10, {1000, -1}).Encode()},
      {"no coins member", NrbfWrite(withoutCoins)},
  };
  progress().currentLevel = 3;
  progress().coins = 300;
  progress().scores[0] = 700;
  progress().totalScore = 700;
  const Merged before = Of(progress());
  for (const Case& c : cases) {
    warnings.clear();
    progress().UpdateGameData(c.bytes);
    EXPECT_EQ(Of(progress()), before) << c.name;
    EXPECT_EQ(warnings.size(), 1u) << c.name;
  }
  ExpectNothingStored();
  SetLogSink({});
}

// sd.save keeps the scores of levels this build lacks; the backup carries them on too.
TEST_F(CloudTest, ScoresOfLevelsThisBuildLacksTravelOn) {
  // Four entries more than the fixture's ten levels. They have to survive in both sd.save and the
  // next encoded record, while the total counts ten: 10 × 900 = 9000.
  std::vector<int> longer(14, 900);
  progress().UpdateGameData(Record(0, 0, longer));
  auto record = progress().DecodeCloudRecord(progress().EncodeCloudRecord());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->scores, longer);
  auto bytes = ReadWholeFile(dir / "sd.save");
  ASSERT_TRUE(bytes) << bytes.Error();
  auto stored = ScoresData::Decode(*bytes);
  ASSERT_TRUE(stored) << stored.Error();
  EXPECT_EQ(stored.Value().data, longer);
  EXPECT_EQ(progress().totalScore, 9000) << "only this build's levels count";
}

}  // namespace
}  // namespace kelvo
