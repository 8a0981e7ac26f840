// Level files: what the loader refuses, and that every shipped scene builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/scenes.h"
#include "board/level_file.h"
#include "board/level_script.h"
#include "board/level_text.h"
#include "platform/services/files.h"
#include "platform/services/hostile_files.h"
#include "platform/ui/ui.h"
#include "state/game_config.h"
#include "state/parts.h"
#include "state/progress.h"

namespace kelvo {
namespace {

// Feeds the level parser edited copies of one small valid level, then gives the scene-list builder
// folders written for each case and finally the shipped data. The parser returns a level or an
// error that names the file and the fault. The builder puts the menu at index 0, level n at index
// n and the UI last, and it gathers faults in a list instead of stopping. A number whose file is
// absent or refused still gets a scene, one without a board, so later levels keep their index.
const char* kGood = R"({"format": 1, "name": "t", "similarTiles": 2, "toCheckNextLayer": false,
  "numberOfTiles": "Nine9", "slots": 7, "layers": [{"layer": 0, "tiles": [[0,0],[2,0],[4,0]]}]})";

// Replaces the first occurrence only. A text that does not occur is reported by the expectation,
// and replace then throws because the position is past the end, so a case cannot quietly test the
// unedited level.
std::string With(const std::string& from, const std::string& to) {
  std::string s = kGood;
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}

TEST(LevelFileTest, RefusesMalformedLevelsNamingTheFault) {
  struct Case {
    std::string text, fault;
  };
  // Tiles of one layer need two columns each: 0, 2 and 4 fit, while 0 and 1 overlap. The large
  // coordinates are picked to land on the board if cut to 32 bits: 4294967298 would read as 2 and
  // -4294967292 as 4. 18446744073709551615 would read as -1 in a signed 64-bit number, and
  // -2147483648 has no positive counterpart in an int.
  const Case cases[] = {
      {"{ not json", "not valid JSON"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4,0],[6,0]]"), "multiple of 3"},
      {With("[[0,0],[2,0],[4,0]]", "[]"), "has 0 tiles"},
      {With("\"layer\": 0", "\"layer\": 31"), "outside 0 to 30"},
      {With("\"layer\": 0", "\"layer\": -1"), "outside 0 to 30"},
      // Numbers too large for the game once wrapped round to good ones (2^32 read as layer 0).
      {With("\"layer\": 0", "\"layer\": 4294967296"), "\"layer\" must be a whole number"},
      {With("\"similarTiles\": 2", "\"similarTiles\": 4294967298"),
       "\"similarTiles\" must be a whole number"},
      {With("\"slots\": 7", "\"slots\": 7.5"), "\"slots\" must be a whole number"},
      {With("\"similarTiles\": 2,", ""), "missing field \"similarTiles\""},
      {With("\"toCheckNextLayer\": false,", ""), "missing field \"toCheckNextLayer\""},
      {With("\"format\": 1", "\"format\": 2"), "format 2"},
      {With("\"Nine9\"", "\"Twelve\""), "numberOfTiles"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[1,0],[4,0]]"), "overlap"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4]]"), "[col, row]"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[100000000,0]]"), "outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[9,0]]"),
       "tile [9, 0] lies outside the board (columns -8 to 8, rows -10 to 10)"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[-9,0]]"), "outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4,11]]"), "outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4,-11]]"), "outside the board"},
      // Tile numbers beyond an int once wrapped round onto the board (2^40 + 4 read as 4).
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[1099511627780,0]]"),
       "tile [1099511627780, 0] lies outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4,4294967298]]"), "outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[-4294967292,0]]"), "outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[-2147483648,0]]"), "outside the board"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[18446744073709551615,0]]"), "outside the board"},
  };
  // A refusal alone is not enough: the fault's text must match too, so a case refused for some
  // other reason still fails.
  for (const auto& c : cases) {
    auto parsed = ParseLevel(c.text, "level_99.json");
    EXPECT_FALSE(parsed) << c.fault;
    EXPECT_NE(parsed.Error().find("level_99.json"), std::string::npos) << parsed.Error();
    EXPECT_NE(parsed.Error().find(c.fault), std::string::npos) << parsed.Error();
  }
  // The limits are inclusive: the corners [-8,-10] and [8,10] load, while 9, -9, 11 and -11 above
  // are one step too far.
  auto corners = ParseLevel(With("[[0,0],[2,0],[4,0]]", "[[-8,-10],[8,10],[0,0]]"), "corners");
  EXPECT_TRUE(corners) << corners.Error();
  auto good = ParseLevel(kGood, "good.json");
  ASSERT_TRUE(good) << good.Error();
  EXPECT_EQ(good->tiles.size(), 3u);
}

// The tray heights' names are a file format: each reads back as the height written.
TEST(LevelFileTest, TrayHeightNamesReadBackAsTheirHeights) {
  const std::pair<const char*, NumberOfTiles> names[] = {{"Nine9", NumberOfTiles::Nine9},
                                                         {"Ten10", NumberOfTiles::Ten10},
                                                         {"Eleven11", NumberOfTiles::Eleven11}};
  for (const auto& [name, height] : names) {
    EXPECT_STREQ(ToString(height), name);
    // The first pass replaces "Nine9" by itself, so the unedited height is checked as well.
    auto parsed = ParseLevel(With("Nine9", name), "heights.json");
    ASSERT_TRUE(parsed) << parsed.Error();
    EXPECT_EQ(parsed->numberOfTiles, height) << name;
  }
  // The lookup is case sensitive, and an unknown name gives no value rather than a default height.
  EXPECT_FALSE(NumberOfTilesNamed("nine9"));
}

TEST(LevelFileTest, ALevelKeepsTheNumberOfItsFileWhateverHappensToOthers) {
  // The field levels is the highest number expected, not the count of files: files 1 and 3 give 3,
  // two files numbered 1 give 1.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, text
    int levels;
    std::vector<int> unavailable;
    const char* fault;
  };
  const std::string good = kGood;
  const Case cases[] = {
      {"a broken file",
       {{"level_01.json", good}, {"level_02.json", "{ broken"}, {"level_03.json", good}},
       3,
       {2},
       "level_02.json: not valid JSON"},
      {"a gap", {{"level_01.json", good}, {"level_03.json", good}}, 3, {2}, "no file for level 2"},
      {"two files, one number",
       {{"level_01.json", good}, {"level_1.json", good}},
       1,
       {},
       "level 1 is also"},
      {"a name without a number",
       {{"level_01.json", good}, {"level_two.json", good}},
       1,
       {},
       "named level_NN.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = std::filesystem::path(KELVO_TEST_TMP) / "levels-numbering";
    // The cases share this folder; a level_03.json left from an earlier one would raise the scene
    // count of the next.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels");
    // Each temporary stream closes at the end of its statement, so the text is on disk before the
    // builder reads it.
    for (const auto& [name, text] : c.files) std::ofstream(dir / "levels" / name) << text;
    std::vector<std::string> errors;
    Engine engine;
    engine.SetSceneList(BuildSceneList(dir.string(), &errors));
    // Exactly one error is required, which also guards the access to errors[0] below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    ASSERT_EQ(engine.sceneCount(), c.levels + 2) << "the menu, every number, the UI";
    for (int n = 1; n <= c.levels; ++n) {
      SCOPED_TRACE("level " + std::to_string(n));
      engine.LoadScene(n);
      engine.ApplyPendingLoads();
      engine.Step();
      const bool unavailable =
          std::find(c.unavailable.begin(), c.unavailable.end(), n) != c.unavailable.end();
      // A level script must be there exactly when the number is available; an unavailable one is
      // then checked through its replacement scene.
      EXPECT_EQ(engine.Service<LevelScript>() == nullptr, unavailable);
      if (!unavailable) {
        EXPECT_EQ(engine.Service<LevelScript>()->currentLevel, n);
        continue;
      }
      // No board: the level's title, a message and a way back to the menu.
      GameObject* title = engine.FindObject("Title");
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->GetComponent<Text>()->text, LevelText::Title(n));
      ASSERT_NE(engine.FindObject("Message"), nullptr);
      GameObject* menu = engine.FindObject("MenuButton");
      ASSERT_NE(menu, nullptr);
      // The tap point comes from the button's computed placement, so the test holds wherever the
      // layout puts it.
      UiPlacement place;
      ASSERT_TRUE(PlaceUi(*menu, place));
      engine.input().Tap(place.ScreenRect().Center());
      engine.Step();
      EXPECT_EQ(engine.activeSceneIndex(), 0);
      // The tap has already led to the menu, so the level is loaded again to try the second way
      // out.
      engine.LoadScene(n);
      engine.ApplyPendingLoads();
      engine.input().KeyDown(Key::Back);
      engine.Step();
      EXPECT_EQ(engine.activeSceneIndex(), 0) << "the back key leaves too";
    }
  }
}

TEST(LevelFileTest, ALevelFileIsReadOnlyWhenItIsARegularFileWithinTheCap) {
  // A sibling of the data folder, so wiping it for each kind leaves the data folder itself alone.
  const auto dir = std::filesystem::path(DataFolderPath()).parent_path() / "design";
  const auto second = dir / "levels" / "level_02.json";
  // The engine lives only for this call; the scene count and the errors are what remain. Callers
  // pass a fresh list each time, so the count of errors belongs to one build.
  auto build = [&dir](std::vector<std::string>& errors) {
    Engine engine;
    engine.SetSceneList(BuildSceneList(dir.string(), &errors));
    return engine.sceneCount();
  };
  for (testing::Hostile kind : testing::kHostileKinds) {
    SCOPED_TRACE(testing::Name(kind));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "levels");
    std::ofstream(dir / "levels" / "level_01.json") << kGood;
    testing::MakeHostile(second, kind, kMaxLevelFileBytes);
    // The watch must stand before the build: opening a pipe for reading can block until a writer
    // appears, and a release count of 0 shows that the loader did not need one.
    testing::PipeWatch watch({second});
    std::vector<std::string> errors;
    // Four scenes are the menu, levels 1 and 2, and the UI; the refused file still counts as level
    // 2.
    EXPECT_EQ(build(errors), 4) << "level 2 keeps its place";
    EXPECT_EQ(watch.Released(), 0) << "the loader waited for a writer";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(second.string() + " " + testing::Reason(kind)), std::string::npos)
        << errors[0];
  }
  // Right at the cap a level still loads.
  std::string padded = kGood;
  // JSON permits trailing spaces, so the padding changes the size and not the level. The size
  // equals the cap exactly, which shows that the cap itself is allowed.
  padded.resize(kMaxLevelFileBytes, ' ');
  // What the last case left at this path goes first, so the stream creates a regular file instead
  // of opening that one. Level 1 is still there from the same case.
  std::filesystem::remove_all(second);
  std::ofstream(second) << padded;
  std::vector<std::string> errors;
  EXPECT_EQ(build(errors), 4);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(LevelFileTest, EveryShippedLevelLoadsAndEverySceneBuilds) {
  const auto files = ListLevelFiles(Config().dataDir);
  // Without a minimum, an empty or wrong data folder would let the loops below pass with nothing
  // checked.
  ASSERT_GE(files.size(), 10u);
  for (const auto& f : files) {
    auto loaded = LoadLevelFile(f);
    EXPECT_TRUE(loaded) << loaded.Error();
  }
  std::vector<std::string> errors;
  Engine engine;
  engine.SetSceneList(BuildSceneList(Config().dataDir, &errors));
  // Any file that does not load, and any gap in the numbering, fails here.
  for (const auto& e : errors) ADD_FAILURE() << e;
  // This holds only when the files are numbered from 1 with no gap and no number used twice, since
  // scenes follow the numbers and not the files.
  ASSERT_EQ(engine.sceneCount(), static_cast<int>(files.size()) + 2);
  // The last scene, the UI, is left out of the loop; each level checks instead that it was loaded
  // alongside.
  for (int s = 0; s < engine.sceneCount() - 1; ++s) {
    SCOPED_TRACE("scene " + std::to_string(s));
    engine.LoadScene(s);
    engine.ApplyPendingLoads();
    engine.StepSeconds(0.1f);
    // The menu has no board, so building and stepping it is the whole check.
    if (s == 0) continue;
    ASSERT_NE(engine.Service<LevelScript>(), nullptr);
    EXPECT_EQ(engine.Service<LevelScript>()->currentLevel, s);
    EXPECT_TRUE(engine.IsSceneLoaded("UI"));
    int free = 0;
    for (auto& u : engine.Service<LevelScript>()->tileUnits)
      free += u.tileState == TileState::Active;
    EXPECT_GT(free, 0) << "a level must start with something to tap";
  }
  ASSERT_NE(engine.Service<Progress>(), nullptr);
  // The total counts levels alone, without the two extra scenes.
  EXPECT_EQ(engine.Service<Progress>()->totalLevels, static_cast<int>(files.size()));
}

}  // namespace
}  // namespace kelvo
