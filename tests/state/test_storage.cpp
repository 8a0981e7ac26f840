// Stored settings and progress: what a start reads from the preference store and the save
// files, what each store operation writes, the legacy migration, and broken files kept aside.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_app.h"
#include "bot.h"
#include "online/api_manager.h"
#include "online/user_api_data.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nrbf/nrbf.h"
#include "platform/services/file_seal.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/services/save_health.h"
#include "platform/services/save_journal.h"
#include "state/game_manager.h"
#include "state/save_records.h"
#include "state/stored_prefs.h"
#include "storage_fixture.h"

namespace kelvo {
namespace {

using namespace kelvo::testing;
namespace fs = std::filesystem;

// Checks stored player state against real files in a data folder. A test puts bytes or preferences
// there, calls Start to get a GameManager that has loaded them, and compares its fields, the files
// left behind and the collected warnings. A further Start in the same test plays the next run,
// which shows what reached the disk and what lived only in memory. The last tests let the bot play
// the whole app on the same folder and read the files afterwards.
TEST_F(StorageTest, FirstStartGivesTheDefaultsAndWritesNothing) {
  GameManager& gm = Start(5);
  EXPECT_EQ(ProgressOf(gm).coins, 500);
  EXPECT_EQ(ProgressOf(gm).currentLevel, 1);
  EXPECT_TRUE(SettingsOf(gm).sound);
  EXPECT_TRUE(SettingsOf(gm).music);
  EXPECT_EQ(SettingsOf(gm).uiColor, UIColor::Purple);
  EXPECT_EQ(SettingsOf(gm).difficultyLevel, DifficultyLevel::Normal);
  EXPECT_FLOAT_EQ(SettingsOf(gm).animationSpeed, 1.0f);
  EXPECT_FLOAT_EQ(SettingsOf(gm).tileScaleSize, 0.35f);
  EXPECT_EQ(ProgressOf(gm).gameTimePlayed, 0);
  EXPECT_EQ(SettingsOf(gm).selectedImageGroup, 0);
  // Icon ranges include both ends, so this is the 50 icons of the first pack, the one pack open
  // from the start.
  EXPECT_EQ(ProgressOf(gm).iconsUnlocked, Icons({{0, 49}}));
  EXPECT_EQ(ProgressOf(gm).packsUnlocked, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(ProgressOf(gm).scores, std::vector<int>(5, 0));
  EXPECT_EQ(ProgressOf(gm).totalScore, 0);
  EXPECT_TRUE(ProgressOf(gm).firstTime);
  EXPECT_FALSE(ProgressOf(gm).noAds);
  EXPECT_FALSE(SettingsOf(gm).adConsent);
  EXPECT_FALSE(SettingsOf(gm).adConsentAnswered);
  EXPECT_FALSE(SettingsOf(gm).reminders);
  EXPECT_FALSE(SettingsOf(gm).remindersAsked);
  // Defaults are not written back: a start on an empty folder leaves it empty.
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(StorageTest, StoredValuesLoadWithTheirRules) {
  using Read = double (*)(const GameManager&);
  // All readers return double so that flags, enums, integers and floats fit one table. Ints and
  // floats convert to double without loss, so the exact comparison below holds even for 0.2f,
  // which is widened in the same way on both sides.
  const Read theme = [](const GameManager& g) { return double(SettingsOf(g).uiColor); };
  const Read sound = [](const GameManager& g) { return double(SettingsOf(g).sound); };
  const Read music = [](const GameManager& g) { return double(SettingsOf(g).music); };
  const Read noAds = [](const GameManager& g) { return double(ProgressOf(g).noAds); };
  const Read consent = [](const GameManager& g) { return double(SettingsOf(g).adConsent); };
  const Read answered = [](const GameManager& g) {
    return double(SettingsOf(g).adConsentAnswered);
  };
  const Read reminders = [](const GameManager& g) { return double(SettingsOf(g).reminders); };
  const Read asked = [](const GameManager& g) { return double(SettingsOf(g).remindersAsked); };
  const Read first = [](const GameManager& g) { return double(ProgressOf(g).firstTime); };
  const Read difficulty = [](const GameManager& g) {
    return double(SettingsOf(g).difficultyLevel);
  };
  const Read pack = [](const GameManager& g) { return double(SettingsOf(g).selectedImageGroup); };
  const Read level = [](const GameManager& g) { return double(ProgressOf(g).currentLevel); };
  const Read coins = [](const GameManager& g) { return double(ProgressOf(g).coins); };
  const Read played = [](const GameManager& g) { return double(ProgressOf(g).gameTimePlayed); };
  const Read speed = [](const GameManager& g) { return double(SettingsOf(g).animationSpeed); };
  const Read scale = [](const GameManager& g) { return double(SettingsOf(g).tileScaleSize); };
  struct Case {
    const char* key;
    Prefs::Value stored;
    Read read;
    double expected;
  };
  // The fallback depends on the key. Coins are held to the nearest bound, so -5 gives 0 and
  // INT_MAX gives 999999999, and a level below 1 becomes 1. Difficulty, speed, scale and image
  // group return to their defaults, so difficulty 9 gives 2. A colour out of range gives 0, which
  // is not the default Purple.
  const Case cases[] = {
      {"ui_color", 7, theme, 0},  // out of range: Red
      {"ui_color", -1, theme, 0},
      {"ui_color", 6, theme, 6},
      {"ui_color", 0, theme, 0},
      {"ui_color", 3, theme, 3},
      {"sound", 2, sound, 0},  // only 1 means on
      {"sound", 0, sound, 0},
      {"sound", 1, sound, 1},
      {"music", 2, music, 0},
      {"music", 1, music, 1},
      {"t_zumai_game_no_ads", 1, noAds, 1},
      {"t_zumai_game_no_ads", 2, noAds, 0},
      {"t_zumai_ad_consent", 1, consent, 1},
      {"t_zumai_ad_consent", 0, consent, 0},
      {"t_zumai_ad_consent", 0, answered, 1},  // general ads: answered all the same
      {"t_zumai_ad_consent", 2, answered, 0},  // no answer of ours: asked again
      {"t_zumai_ad_consent", std::string("yes"), answered, 0},
      {"kelvo_reminders", 1, reminders, 1},
      {"kelvo_reminders", 0, asked, 1},
      {"kelvo_reminders", 3, asked, 0},
      {"t_zumai_firstTime", 0, first, 0},
      {"t_zumai_firstTime", 3, first, 0},
      {"t_zumai_firstTime", 1, first, 1},
      {"t_zumai_difficulty_level", 0, difficulty, 0},
      {"t_zumai_difficulty_level", 4, difficulty, 4},
      {"t_zumai_image_group_selected", 2, pack, 2},
      {"current_level", 17, level, 17},
      {"coins", 0, coins, 0},
      {"coins", 999999999, coins, 999999999},
      {"coins", std::string("lots"), coins, 500},  // another type reads as the default
      {"t_zumai_games_played", 2, played, 2},
      {"t_zumai_animation_speed", 0.2f, speed, 0.2f},
      {"t_zumai_animation_speed", 0.5f, speed, 0.5f},
      {"t_zumai_animation_speed", 2, speed, 1.0f},
      {"t_zumai_tile_scale_size", 0.4f, scale, 0.4f},
      // Out of range: held to the range, or the default where no nearer value means anything.
      {"coins", -5, coins, 0},
      {"coins", INT_MIN, coins, 0},
      {"coins", INT_MAX, coins, 999999999},
      {"current_level", 0, level, 1},
      {"current_level", -40, level, 1},
      {"t_zumai_games_played", 3, played, 0},
      {"t_zumai_games_played", INT_MAX, played, 0},
      {"t_zumai_games_played", -1, played, 0},
      {"t_zumai_animation_speed", std::numeric_limits<float>::infinity(), speed, 1.0f},
      {"t_zumai_animation_speed", 1e30f, speed, 1.0f},
      {"t_zumai_animation_speed", std::numeric_limits<float>::quiet_NaN(), speed, 1.0f},
      {"t_zumai_animation_speed", 0.1f, speed, 1.0f},
      {"t_zumai_animation_speed", 0.0f, speed, 1.0f},
      {"t_zumai_animation_speed", -1.0f, speed, 1.0f},
      {"t_zumai_tile_scale_size", 0.5f, scale, 0.35f},
      {"t_zumai_tile_scale_size", -std::numeric_limits<float>::infinity(), scale, 0.35f},
      {"t_zumai_difficulty_level", 9, difficulty, 2},
      {"t_zumai_difficulty_level", -1, difficulty, 2},
      {"t_zumai_image_group_selected", 3, pack, 0},
      {"t_zumai_image_group_selected", -1, pack, 0},
  };
  for (const Case& c : cases) {
    StorePrefs({{c.key, c.stored}});
    // Cleared after the preferences are stored, so that only warnings from this case's start are
    // looked at.
    warnings.clear();
    EXPECT_EQ(c.read(Start()), c.expected) << c.key << " stored as index " << c.stored.index();
    // Values within range may load silently; the loop only requires that a warning, where there is
    // one, names the stored key.
    for (const auto& w : warnings) {
      EXPECT_NE(w.find(c.key), std::string::npos) << "every warning names its key: " << w;
    }
  }
}

TEST_F(StorageTest, EachStoreOperationWritesOnlyItsKeysAndFlushesWhereItShould) {
  GameManager& gm = Start();
  // Values that differ from the defaults wherever a case stores the field, except music, so a
  // written value can be traced to the field it came from.
  ProgressOf(gm).coins = 321;
  ProgressOf(gm).currentLevel = 7;
  ProgressOf(gm).gameTimePlayed = 9;
  SettingsOf(gm).sound = false;
  SettingsOf(gm).music = true;
  SettingsOf(gm).uiColor = UIColor::Blue;
  SettingsOf(gm).difficultyLevel = DifficultyLevel::VeryHard;
  SettingsOf(gm).animationSpeed = 0.2f;
  // Saving does not apply the load rules: 0.5f is written as it stands, although a start would
  // read it back as 0.35f.
  SettingsOf(gm).tileScaleSize = 0.5f;
  SettingsOf(gm).selectedImageGroup = 2;
  using Op = void (*)(GameManager&);
  // `written` is the whole expected content of the store after the operation, not just a part of
  // it. `flushed` tells whether the operation also puts it on disk or leaves it in memory for a
  // later save.
  struct Case {
    const char* name;
    Op op;
    Prefs::Values written;
    bool flushed;
  };
  const Case cases[] = {
      {"SaveCoinsData",
       [](GameManager& g) { ProgressOf(g).SaveCoinsData(); },
       {{"coins", 321}},
       false},
      {"SaveSound", [](GameManager& g) { SettingsOf(g).SaveSound(); }, {{"sound", 0}}, false},
      {"SaveMusic", [](GameManager& g) { SettingsOf(g).SaveMusic(); }, {{"music", 1}}, false},
      {"SaveTheme", [](GameManager& g) { SettingsOf(g).SaveTheme(); }, {{"ui_color", 3}}, false},
      {"SaveDifficultyLevel",
       [](GameManager& g) { SettingsOf(g).SaveDifficultyLevel(); },
       {{"t_zumai_difficulty_level", 4}},
       false},
      {"SaveAnimationSpeed",
       [](GameManager& g) { SettingsOf(g).SaveAnimationSpeed(); },
       {{"t_zumai_animation_speed", 0.2f}},
       false},
      {"SaveTileScaleSize",
       [](GameManager& g) { SettingsOf(g).SaveTileScaleSize(); },
       {{"t_zumai_tile_scale_size", 0.5f}},
       false},
      {"SaveImageGroup",
       [](GameManager& g) { SettingsOf(g).SaveImageGroup(); },
       {{"t_zumai_image_group_selected", 2}},
       false},
      {"SaveAdConsent(true)",
       [](GameManager& g) { SettingsOf(g).SaveAdConsent(true); },
       {{"t_zumai_ad_consent", 1}},
       true},
      {"SaveAdConsent(false)",
       [](GameManager& g) { SettingsOf(g).SaveAdConsent(false); },
       {{"t_zumai_ad_consent", 0}},
       true},
      {"SaveReminders(true)",
       [](GameManager& g) { SettingsOf(g).SaveReminders(true); },
       {{"kelvo_reminders", 1}},
       true},
      {"SaveFirstTimeData",
       [](GameManager& g) { ProgressOf(g).SaveFirstTimeData(); },
       {{"t_zumai_firstTime", 0}},
       false},
      {"SaveNoAdsData",
       [](GameManager& g) { ProgressOf(g).SaveNoAdsData(); },
       {{"t_zumai_game_no_ads", 1}},
       true},
      {"SaveProgressPrefsData",
       [](GameManager& g) { ProgressOf(g).SaveProgressPrefsData(); },
       {{"current_level", 7}, {"coins", 321}, {"t_zumai_games_played", 9}},
       true},
      {"FlushCoins", [](GameManager& g) { ProgressOf(g).FlushCoins(); }, {{"coins", 321}}, true},
  };
  for (const Case& c : cases) {
    // Empties the store in memory and on disk before each operation. Without this, keys from
    // earlier cases would stay and the exact comparison could not show that an operation writes
    // only its own. The fields of `gm` are not touched, so their values carry over from case to
    // case.
    Prefs::Instance().DeleteAll();
    ASSERT_TRUE(Prefs::Instance().Save());
    c.op(gm);
    EXPECT_EQ(Prefs::Instance().All(), c.written) << c.name;
    // An operation that does not flush must leave the file as empty as the Save above made it; one
    // that flushes must have put the same values there.
    EXPECT_EQ(StoredPrefs(), c.flushed ? c.written : Prefs::Values{}) << c.name;
  }
  // Neither sd.save nor tud2.save appears: even SaveProgressPrefsData touches only the
  // preferences.
  EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json", "prefs.json.bak", kJournalName}));
  // The cases run in order, SaveAdConsent(true) and then SaveAdConsent(false), so the field ends
  // false while the question counts as answered. Moving those two rows would change this result.
  EXPECT_FALSE(SettingsOf(gm).adConsent) << "the last answer holds";
  EXPECT_TRUE(SettingsOf(gm).adConsentAnswered);
  EXPECT_TRUE(SettingsOf(gm).reminders);
  EXPECT_TRUE(SettingsOf(gm).remindersAsked);
  // SaveFirstTimeData stores 0 without changing the field, so only the next start sees the player
  // as no longer new.
  EXPECT_TRUE(ProgressOf(gm).firstTime) << "stays true for the rest of the run";
  EXPECT_FALSE(ProgressOf(gm).noAds) << "the caller sets it";
}

TEST_F(StorageTest, UnflushedValuesReachDiskWhenTheAppGoesToTheBackgroundOrQuits) {
  struct Case {
    const char* name;
    void (*notify)(Engine&);
  };
  const Case cases[] = {{"background", [](Engine& e) { e.NotifyPause(true); }},
                        {"quit", [](Engine& e) { e.NotifyQuit(); }}};
  for (const Case& c : cases) {
    // Each way of leaving begins with an empty folder, so the second case cannot pass on the file
    // the first one wrote.
    Clear();
    GameManager& gm = Start();
    SettingsOf(gm).ChangeSound();
    ProgressOf(gm).SaveFirstTimeData();
    // Only the field is set and no save is called, so the stored 42 has to come from the pause or
    // quit handling itself. The sound flag and the first-time flag were already handed to the
    // store and wait there for the flush.
    ProgressOf(gm).coins = 42;
    engine->NotifyPause(false);  // coming back to the foreground writes nothing
    EXPECT_FALSE(FileExists(dir / "prefs.json")) << c.name;
    c.notify(*engine);
    // An exact match: leaving the app adds the coins to what was pending and writes no other key,
    // such as current_level.
    EXPECT_EQ(StoredPrefs(), (Prefs::Values{{"coins", 42}, {"sound", 0}, {"t_zumai_firstTime", 0}}))
        << c.name;
    GameManager& again = Start();
    EXPECT_EQ(ProgressOf(again).coins, 42) << c.name;
    EXPECT_FALSE(SettingsOf(again).sound) << c.name;
    EXPECT_FALSE(ProgressOf(again).firstTime)
        << c.name << ": the first win shows from the next start on";
  }
}

TEST_F(StorageTest, GenericAccessorsKeepEachTypeAndReadFlagsStrictly) {
  Start();

  SaveData("i", 7);
  SaveData("f", 0.25f);
  SaveData("s", std::string("abc"));
  // A text literal decays to a pointer, and C++ prefers the built-in conversion from pointer to
  // bool over building a std::string. Without an overload of its own, the literal would therefore
  // be stored as the flag 1.
  SaveData("literal", "text");
  SaveData("yes", true);
  SaveData("no", false);
  EXPECT_EQ(LoadData("i", 0), 7);
  EXPECT_EQ(LoadData("absent", 5), 5);
  EXPECT_FLOAT_EQ(LoadData("f", 0.0f), 0.25f);
  EXPECT_FLOAT_EQ(LoadData("absent", 1.5f), 1.5f);
  EXPECT_EQ(LoadData("s", std::string()), "abc");
  EXPECT_EQ(LoadData("absent", "fallback"), "fallback");
  EXPECT_EQ(LoadData("literal", ""), "text") << "a text literal is not stored as a flag";
  // Flags are kept as the integers 1 and 0, the same form the sound and music keys have.
  EXPECT_EQ(Prefs::Instance().All().at("yes"), Prefs::Value(1));
  EXPECT_EQ(Prefs::Instance().All().at("no"), Prefs::Value(0));

  struct Case {
    const char* name;
    std::optional<Prefs::Value> stored;
    bool defaultValue, expected;
  };
  // Only the integer 1 reads as true. The default counts just when the key is absent: 2, the text
  // "1" and the float 1.0 all give false even with a default of true. This differs from coins,
  // where a value of another type falls back to the default.
  const Case cases[] = {
      {"absent", std::nullopt, true, true},
      {"absent", std::nullopt, false, false},
      {"1", 1, false, true},
      {"0", 0, true, false},
      {"2", 2, true, false},
      {"text 1", std::string("1"), true, false},
      {"float 1", 1.0f, true, false},
  };
  for (const Case& c : cases) {
    // The cases share one key, so the previous value has to go first; the absent cases rely on
    // nothing being there.
    Prefs::Instance().DeleteKey("gpgs_save");
    if (c.stored) {
      // At most one of these three matches, because a variant holds one alternative, so the value
      // is stored under its own type.
      if (auto* i = std::get_if<int>(&*c.stored)) Prefs::Instance().SetInt("gpgs_save", *i);
      if (auto* f = std::get_if<float>(&*c.stored)) Prefs::Instance().SetFloat("gpgs_save", *f);
      if (auto* s = std::get_if<std::string>(&*c.stored))
        Prefs::Instance().SetString("gpgs_save", *s);
    }
    EXPECT_EQ(LoadData("gpgs_save", c.defaultValue), c.expected)
        << c.name << ", default " << c.defaultValue;
  }
}

TEST_F(StorageTest, ScoresFileOfAnyLength) {
  struct Case {
    const char* name;
    std::vector<int> file, loaded, savedAfterRaisingLevel1;
  };
  // The loaded list always has one entry per level: a short file is filled up with zeros and a
  // long one is cut. With 5 levels, a file of 7 loads as {1, 2, 3, 4, 5}, yet after level 1 is
  // raised the save writes {999, 2, 3, 4, 5, 6, 7}.
  const Case cases[] = {
      {"fewer entries than levels", {100, 200}, {100, 200, 0, 0, 0}, {999, 200, 0, 0, 0}},
      {"one per level", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {999, 2, 3, 4, 5}},
      // A build with more levels wrote it: the extra scores are kept for it.
      {"more entries than levels", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5}, {999, 2, 3, 4, 5, 6, 7}},
      {"empty", {}, {0, 0, 0, 0, 0}, {999, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Clear();
    Put("sd.save", ScoresData{c.file}.Encode());
    GameManager& gm = Start(5);
    EXPECT_EQ(ProgressOf(gm).scores, c.loaded) << c.name;
    // The total covers only the levels loaded: for the file of seven it is 15, not 28.
    EXPECT_EQ(ProgressOf(gm).totalScore, std::accumulate(c.loaded.begin(), c.loaded.end(), 0))
        << c.name;
    ProgressOf(gm).scores[0] = 999;
    ProgressOf(gm).SaveScoreData();
    EXPECT_EQ(StoredScores(), c.savedAfterRaisingLevel1) << c.name;
    EXPECT_EQ(ProgressOf(Start(5)).scores[0], 999) << c.name;
  }
}

// A save of the scores sd.save already holds writes nothing; any other writes, and so does
// every save while a write fails, until one works.
TEST_F(StorageTest, ScoresAreWrittenOnlyWhenTheFileWouldChange) {
  // The save health is one shared instance, so it is reset here and again at the end to keep this
  // test's failures from reaching others.
  SaveHealth::Instance().Reset();
  int writes = 0, failing = 0;
  // The hook sees the path of each write and returns an error number, or 0 to let it through. Only
  // sd.save is counted, so copies and preferences do not disturb the numbers, and failed attempts
  // count as well. Each failure uses up one of `failing`.
  SetWriteFault([&](const fs::path& f) {
    if (f.filename() != "sd.save") return 0;
    ++writes;
    return failing > 0 ? (--failing, ENOSPC) : 0;
  });
  GameManager& gm = Start(5);
  struct Step {
    const char* name;
    int score, faults, writes;
  };
  // The first save writes although every score is 0, because there is no file yet. The failed save
  // of 950 makes one attempt; the next save of the same score has to write again, since 950 never
  // reached the disk, and only the one after that may be skipped.
  const Step steps[] = {
      {"the first save", 0, 0, 1},       {"the same scores", 0, 0, 0},
      {"a better score", 900, 0, 1},     {"the same again", 900, 0, 0},
      {"a save that fails", 950, 1, 1},  {"the same after the failure", 950, 0, 1},
      {"and then unchanged", 950, 0, 0},
  };
  for (const Step& step : steps) {
    writes = 0;
    failing = step.faults;
    ProgressOf(gm).scores[0] = step.score;
    ProgressOf(gm).SaveScoreData();
    EXPECT_EQ(writes, step.writes) << step.name;
  }
  EXPECT_EQ(StoredScores(), (std::vector<int>{950, 0, 0, 0, 0}));
  // The hook refers to the local counters, so it has to be taken out before the test returns.
  SetWriteFault({});
  // A file changed behind the game's back is read again at the next start, and saved from it.
  Put("sd.save", ScoresData{{5, 5, 5, 5, 5}}.Encode());
  // The file now holds five fives. If the game still went by the 950 list it had last saved, the
  // save below would look unchanged and be skipped, leaving the fives in place.
  GameManager& again = Start(5);
  ProgressOf(again).scores = {950, 0, 0, 0, 0};
  ProgressOf(again).SaveScoreData();
  EXPECT_EQ(StoredScores(), (std::vector<int>{950, 0, 0, 0, 0}));
  SaveHealth::Instance().Reset();
}

TEST_F(StorageTest, IconFileUnlocksOnlyPackedIconsFromThe51st) {
  struct Case {
    const char* name;
    std::vector<bool> file, unlocked;
    bool pack2, pack3;
  };
  // The packs cover icons 0 to 49, 50 to 106 and 107 to 209. The first is open whatever the file
  // says, and entries past 209 are dropped. A pack counts as unlocked only when all its icons are:
  // with icon 80 missing, the second stays locked although its other 56 icons are open.
  const Case cases[] = {
      {"100 entries", Icons({{0, 99}}, 100), Icons({{0, 99}}), false, false},
      {"300 entries", Icons({{0, 299}}, 300), Icons({{0, 209}}), true, true},
      {"shorter than the first pack", Icons({}, 30), Icons({{0, 49}}), false, false},
      {"first pack locked in the file", Icons({{50, 106}}), Icons({{0, 106}}), true, false},
      {"third pack", Icons({{107, 209}}), Icons({{0, 49}, {107, 209}}), false, true},
      {"second pack but one", Icons({{50, 79}, {81, 106}}), Icons({{0, 79}, {81, 106}}), false,
       false},
  };
  for (const Case& c : cases) {
    Clear();
    Put("tud2.save", TileUnlockData{c.file}.Encode());
    GameManager& gm = Start();
    EXPECT_EQ(ProgressOf(gm).iconsUnlocked, c.unlocked) << c.name;
    EXPECT_EQ(ProgressOf(gm).packsUnlocked, (std::array<bool, 3>{true, c.pack2, c.pack3}))
        << c.name;
  }
}

TEST_F(StorageTest, SaveFilesHoldTheWholeStateAndLoadBack) {
  GameManager& gm = Start(5);
  ProgressOf(gm).scores = {1200, 0, 700, 1499, 250};
  // Icon 150 lies in the third pack, so that pack stays locked below while the single icon must
  // still be kept.
  ProgressOf(gm).iconsUnlocked = Icons({{0, 106}, {150, 150}});
  ProgressOf(gm).SaveScoreData();
  ProgressOf(gm).SaveUnlockedIcons();
  ProgressOf(gm).SaveProgressPrefsData();
  EXPECT_EQ(Files(), (std::set<std::string>{"prefs.json", "sd.save", "tud2.save", "prefs.json.bak",
                                            "sd.save.bak", "tud2.save.bak", kJournalName}))
      << "each beside its last good copy, and no temporary file is left behind";
  // Decoded straight from the file, because a start would apply its own rules to the list and
  // could hide an entry that was saved wrongly.
  auto icons = TileUnlockData::Decode(Read("tud2.save"));
  ASSERT_TRUE(icons) << icons.Error();
  EXPECT_EQ(icons.Value().data, ProgressOf(gm).iconsUnlocked) << "all 210 entries";

  GameManager& again = Start(5);
  EXPECT_EQ(ProgressOf(again).scores, (std::vector<int>{1200, 0, 700, 1499, 250}));
  EXPECT_EQ(ProgressOf(again).totalScore, 3649);
  EXPECT_EQ(ProgressOf(again).iconsUnlocked, Icons({{0, 106}, {150, 150}}));
  EXPECT_EQ(ProgressOf(again).packsUnlocked, (std::array<bool, 3>{true, true, false}));
}

TEST_F(StorageTest, LegacyFileMigratesOnceIntoTheScoresFile) {
  // The lists are stars, seconds and the three kinds of help, one entry per level. Level 1 took 40
  // seconds without help, which gives 1500 - 40 = 1460.
  const Bytes legacy = LegacySave({3, 1, 0}, {40, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  Put("gamesave.save", legacy);
  GameManager& gm = Start(3);
  EXPECT_EQ(ProgressOf(gm).scores[0], 1460);
  EXPECT_GE(ProgressOf(gm).scores[1], 400);
  EXPECT_LE(ProgressOf(gm).scores[1], 599);
  EXPECT_EQ(ProgressOf(gm).scores[2], 0);
  EXPECT_EQ(ProgressOf(gm).totalScore, ProgressOf(gm).scores[0] + ProgressOf(gm).scores[1]);
  // The one-star level is held only to a range, so the scores found here are kept and the file and
  // the next start are compared with them.
  const std::vector<int> migrated = ProgressOf(gm).scores;
  EXPECT_EQ(StoredScores(), migrated);
  EXPECT_EQ(Read("gamesave.save"), legacy) << "the legacy file stays as it was";

  // From now on only the scores file counts, whatever the legacy file says.
  Put("gamesave.save", LegacySave({3, 3, 3}, {0, 0, 0}));
  // Migrating the new legacy file would give level 1 a score of 1500 in place of 1460, so a second
  // migration would show.
  EXPECT_EQ(ProgressOf(Start(3)).scores, migrated);
}

TEST_F(StorageTest, LegacyScoresFollowThePlayScoreRule) {
  struct Case {
    const char* name;
    Bytes legacy;
    std::vector<int> scores;
  };
  // A won level gives 1500 less its seconds and less 80 for each help: 1500 - 100 - 3 * 80 = 1160.
  // The result does not fall below 250, and zero or negative stars give 0. A negative or missing
  // time takes nothing off. Levels the file lacks get 0, and levels beyond the game's three are
  // dropped.
  const Case cases[] = {
      // Helps cost 80 points each, as in a play.
      {"helps", LegacySave({2}, {100}, {1}, {1}, {1}), {1160, 0, 0}},
      {"no stars", LegacySave({0, -1, 0}, {10, 10, 10}), {0, 0, 0}},
      {"slower than any score", LegacySave({3}, {5000}), {250, 0, 0}},
      {"broken time", LegacySave({3}, {INT_MIN}), {1500, 0, 0}},
      {"lists shorter than stars", LegacySave({3, 2}, {10}), {1490, 1500, 0}},
      {"more levels than here", LegacySave({3, 3, 3, 3, 3}, {1, 2, 3, 4, 5}), {1499, 1498, 1497}},
  };
  for (const Case& c : cases) {
    Clear();
    Put("gamesave.save", c.legacy);
    EXPECT_EQ(ProgressOf(Start(3)).scores, c.scores) << c.name;
    EXPECT_EQ(StoredScores(), c.scores) << c.name;
  }
}

TEST_F(StorageTest, ScoresFileWinsOverTheLegacyFile) {
  const Bytes scores = ScoresData{{10, 20, 30}}.Encode();
  Put("sd.save", scores);
  // Migrated, this file would give 1500 for each level, so any use of it would show in the scores.
  Put("gamesave.save", LegacySave({3, 3, 3}, {0, 0, 0}));
  EXPECT_EQ(ProgressOf(Start(3)).scores, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(Read("sd.save"), scores) << "a start-up only keeps a copy of what it read";
  EXPECT_EQ(Read("sd.save.bak"), Seal(scores)) << "an older build's file, copied with a checksum";
  // The legacy file is neither removed nor copied when the scores file is used, and no preferences
  // are written.
  EXPECT_EQ(Files(), (std::set<std::string>{"gamesave.save", "sd.save", "sd.save.bak"}));
}

TEST_F(StorageTest, BrokenFileIsMovedAsideAndItsItemStartsFromDefaults) {
  // Half of a valid record: its beginning still looks right, so the damage shows only when the
  // reader runs out of bytes.
  Bytes truncated = ScoresData{{1, 2, 3}}.Encode();
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* name;
    const char* file;
    Bytes bytes;
  };
  // The files of another record class are well-formed records, so the check must cover the class
  // and not just the format. The preferences text breaks off after a coin value, and no part of it
  // may be used: coins must be 500. No .bak file lies beside any of them, which is why the items
  // start from defaults.
  const Case cases[] = {
      {"scores not a record", "sd.save", Text("not a save file")},
      {"scores cut short", "sd.save", truncated},
      {"scores of another record class", "sd.save", TileUnlockData{Icons({{0, 209}})}.Encode()},
      {"icons not a record", "tud2.save", Bytes{0, 1, 2}},
      {"icons of another record class", "tud2.save", ScoresData{{1500}}.Encode()},
      {"legacy not a record", "gamesave.save", Text("{}")},
      {"preferences not JSON", "prefs.json", Text("{\"ints\": {\"coins\": 9")},
  };
  for (const Case& c : cases) {
    Clear();
    Put(c.file, c.bytes);
    GameManager& gm = Start(3);
    const std::string aside = std::string(c.file) + ".corrupt";
    // The set-aside file is the only one in the folder: the broken file was moved rather than
    // copied, and no new file with default values took its place.
    EXPECT_EQ(Files(), std::set<std::string>{aside}) << c.name;
    EXPECT_EQ(Read(aside), c.bytes) << c.name;
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    EXPECT_NE(warnings[0].find(c.file), std::string::npos) << warnings[0];
    EXPECT_EQ(ProgressOf(gm).scores, std::vector<int>(3, 0)) << c.name;
    EXPECT_EQ(ProgressOf(gm).iconsUnlocked, Icons({{0, 49}})) << c.name;
    EXPECT_EQ(ProgressOf(gm).coins, 500) << c.name;

    ProgressOf(gm).SaveScoreData();
    ProgressOf(gm).SaveUnlockedIcons();
    ProgressOf(gm).SaveProgressPrefsData();
    EXPECT_EQ(Read(aside), c.bytes) << c.name << ": the kept copy survives later saves";
  }
}

TEST_F(StorageTest, BrokenScoresFileFallsBackToTheLegacyFileAndEveryBrokenCopyIsKept) {
  Put("gamesave.save", LegacySave({3}, {100}));
  Put("sd.save", Text("broken once"));
  // The legacy level took 100 seconds without help, so its score is 1500 - 100 = 1400. It is also
  // written to a new sd.save, which the next broken file then overwrites.
  EXPECT_EQ(ProgressOf(Start(3)).scores, (std::vector<int>{1400, 0, 0}));
  EXPECT_EQ(StoredScores(), (std::vector<int>{1400, 0, 0}));
  Put("sd.save", Text("broken twice"));
  EXPECT_EQ(ProgressOf(Start(3)).scores, (std::vector<int>{1400, 0, 0}));
  // The second broken file gets a numbered name, because the plain .corrupt name is taken and the
  // first must not be lost.
  EXPECT_EQ(Read("sd.save.corrupt"), Text("broken once"));
  EXPECT_EQ(Read("sd.save.corrupt.1"), Text("broken twice"));
}

// The bot plays level 1 through the real game on a prepared folder; what the play stored is
// read back from disk after the app has ended.
TEST_F(StorageTest, BotPlayStoresItsResultBesideWhatWasThere) {
  StorePrefs({{"coins", 77}, {"ui_color", 2}, {"t_zumai_tile_scale_size", 0.4f}});
  Put("sd.save", ScoresData{{100, 0, 900}}.Encode());
  const Bytes icons = TileUnlockData{Icons({{0, 106}})}.Encode();
  Put("tud2.save", icons);

  BotOptions options;
  options.dataDir = dir.string();
  options.level = 1;
  options.seed = 3;
  std::ostringstream out;
  int levels = 0;
  {
    // The bot lives only in this block, so the app has ended before the files are read, and what
    // it stores on closing counts too.
    Bot bot(options, out);
    // Two scenes in the list are not levels; the remainder is the number of entries expected in
    // the scores file below.
    levels = bot.app().engine().sceneCount() - 2;
    ASSERT_EQ(bot.Run(), 0) << out.str();
    const Engine& engine = bot.app().engine();
    EXPECT_EQ(engine.Service<PlayerSettings>()->uiColor, UIColor::Green);
    EXPECT_FLOAT_EQ(engine.Service<PlayerSettings>()->tileScaleSize, 0.4f);
    EXPECT_TRUE(engine.Service<Progress>()->packsUnlocked[1]);
  }
  std::string last, line;
  // The result is the last line the bot prints, so earlier output is read and dropped.
  for (std::istringstream in(out.str()); std::getline(in, line);) last = line;
  const auto result = nlohmann::json::parse(last);
  const std::string outcome = result["outcome"];
  // Either outcome is accepted, and the checks below follow it: a win moves current_level to 2, a
  // loss leaves it at 1.
  ASSERT_TRUE(outcome == "won" || outcome == "lost") << last;
  const bool won = outcome == "won";

  const Prefs::Values stored = StoredPrefs();
  EXPECT_EQ(stored.at("coins"), Prefs::Value(result["coins"].get<int>()));
  EXPECT_EQ(stored.at("current_level"), Prefs::Value(won ? 2 : 1));
  EXPECT_EQ(stored.at("ui_color"), Prefs::Value(2));
  EXPECT_EQ(stored.at("t_zumai_tile_scale_size"), Prefs::Value(0.4f));
  if (won) {
    EXPECT_EQ(stored.at("t_zumai_firstTime"), Prefs::Value(0));
  }
  const std::vector<int> scores = StoredScores();
  ASSERT_EQ(static_cast<int>(scores.size()), levels);
  // Level 1 starts with a stored score of 100. A win has to raise it, while a loss must leave it
  // as it was.
  if (won) {
    EXPECT_GT(scores[0], 100);
  } else {
    EXPECT_EQ(scores[0], 100);
  }
  // The prepared file had three entries and the play concerns only level 1, so level 3 keeps its
  // score when the list is written at full length.
  EXPECT_EQ(scores[2], 900);
  EXPECT_EQ(Read("tud2.save"), icons) << "a play does not write the icon file";
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

using namespace kelvo::testing;

// Every analytics line the plays recorded is in the account file once the app has ended, not
// only those up to the last fifth.
TEST_F(StorageTest, TheAppsEndStoresEveryAnalyticsLine) {
  BotOptions options;
  options.dataDir = dir.string();
  options.level = 1;
  // Four plays give 4 * 2 = 8 lines. Storing only at each fifth line would leave 5 in the file, so
  // the last 3 depend on the app's end; five plays would stop exactly on a fifth and show nothing.
  options.plays = 4;
  std::ostringstream out;
  {
    Bot bot(options, out);
    ASSERT_EQ(bot.Run(), 0) << out.str();
  }
  auto account = UserApiData::Decode(Read("uad.save"));
  ASSERT_TRUE(account) << account.Error();
  EXPECT_EQ(account.Value().analyticsData.size(), 8u) << "a start and an end line a play";
}

// A level play on a real data folder asks the disk for at most three syncs of the player's files,
// counted by the game's own file layer (the game-services stand-in keeps its own folder); the won
// level is on the disk by the end of the frame that won it, before its panel is drawn, and every
// coin a frame changed is in the files by the end of that frame.
TEST_F(StorageTest, ALevelPlayCostsAtMostThreeDiskSyncs) {
  BotOptions options;
  options.dataDir = dir.string();
  options.level = 1;
  std::ostringstream out;
  Bot bot(options, out);
  Engine& engine = bot.app().engine();
  Progress& progress = *engine.Service<Progress>();
  GameEvents& hub = *engine.Service<GameEvents>();
  // -1 means not seen yet in this play. The first is taken when the won panel opens, the second at
  // the end of that same frame.
  long syncsBeforeWin = -1, syncsAfterWinFrame = -1;
  int coinsShown = progress.coins;
  bool coinsOnDisk = true;
  auto panel = hub.OpenPanel.Add([&](PanelType p) {
    if (p == PanelType::GameWon) syncsBeforeWin = SyncCountIn(dir);
  });
  // Added after the game's own handler, which commits: sees what the frame left on disk.
  auto frame = engine.frameEnded.Add([&] {
    // Only the first frame end after the win is recorded, so a sync in a later frame cannot pass
    // for the win's own commit.
    if (syncsBeforeWin >= 0 && syncsAfterWinFrame < 0) syncsAfterWinFrame = SyncCountIn(dir);
    if (progress.coins != coinsShown) {
      coinsShown = progress.coins;
      const Prefs::Values stored = StoredPrefs();
      // Once false, it stays false for the remaining plays. The key is looked for first because
      // `at` throws when it is missing.
      coinsOnDisk = coinsOnDisk && stored.contains("coins") &&
                    stored.at("coins") == Prefs::Value(progress.coins);
    }
  });
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    syncsBeforeWin = syncsAfterWinFrame = -1;
    const long before = SyncCountIn(dir);
    const PlayResult result = bot.Play(seed);
    // The count runs on over all plays in this folder, so each play is measured as a difference.
    EXPECT_LE(SyncCountIn(dir) - before, 3);
    if (result.outcome == "won") {
      EXPECT_GT(syncsAfterWinFrame, syncsBeforeWin) << "the win's commit is synced";
    }
    EXPECT_TRUE(coinsOnDisk);
  }
  // The handlers refer to locals that are destroyed before the bot, being declared after it, so
  // they are removed while both still exist.
  engine.frameEnded.Remove(frame);
  hub.OpenPanel.Remove(panel);
}

}  // namespace
}  // namespace kelvo
