// What `kelvo-levels check` refuses: free tiles a higher tile may hide, two levels of one
// outline, and a level file that is not what its text form gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "layout_text.h"
#include "level_check.h"
#include "level_gen.h"

namespace kelvo::levels {
namespace {

using Tiles = std::vector<LevelLayout::TilePos>;

// Builds a layout with only the fields these tests need. Positions count in half tiles: a shift of
// 2 puts two tiles side by side, a shift of 1 makes them overlap by half.
LevelLayout Of(Tiles tiles, bool nextLayer = false) {
  LevelLayout l;
  l.name = "fixture";
  l.similarTiles = 3;
  l.tiles = std::move(tiles);
  l.toCheckNextLayer = nextLayer;
  return l;
}

// A higher tile that covers a lower one keeps it from being free, so it cannot hide a free face.
// The faults come from tiles that overlap from a layer the level does not look at.
TEST(LevelCheck, RefusesAFreeTileAHigherTileMayHide) {
  struct Case {
    const char* what;
    Tiles tiles;
    bool nextLayer;
    std::string fault;  // empty: none
  };
  // Quarters can be counted by hand. Over {0, 0, 0}, the tile {1, 0, 2} hides two quarters and
  // leaves the allowed half; {-1, 1, 2} hides one more and leaves 1 of 4. In the chain of covers
  // the top tile must go before the middle one, and the middle one before the bottom one, so the
  // bottom is never free beneath the top.
  const Case cases[] = {
      {"two layers up, right over it, free at the start",
       {{0, 0, 0}, {0, 0, 2}},
       false,
       "tile [0, 0] on layer 0 can be free while [0, 0] on layer 2 lies over it without "
       "covering it, showing 0 of its 4 quarters (a free tile must show at least half its face)"},
      {"two layers up where the level looks two layers up", {{0, 0, 0}, {0, 0, 2}}, true, ""},
      {"three layers up where the level looks two up",
       {{0, 0, 0}, {0, 0, 3}},
       true,
       "tile [0, 0] on layer 0 can be free while [0, 0] on layer 3 lies"},
      {"two up from layer 14, where the level no longer looks two up",
       {{0, 0, 14}, {1, 0, 16}, {-1, 1, 16}},
       true,
       "tile [0, 0] on layer 14 can be free"},
      {"a stack: each tile covers the one below", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, false, ""},
      {"a chain of covers through a tile beside it", {{0, 0, 0}, {1, 0, 1}, {0, 0, 2}}, false, ""},
      {"half the face shown is enough", {{0, 0, 0}, {1, 0, 2}}, false, ""},
      {"a quarter shown is not",
       {{0, 0, 0}, {1, 0, 2}, {-1, 1, 2}},
       false,
       "on layer 2 lie over it without covering it, showing 1 of its 4 quarters"},
      // Covered at the start; once its lid leaves, three tiles beside the lid may stay.
      {"free only after a tap",
       {{0, 0, 0}, {-1, -1, 1}, {1, 1, 2}, {1, -1, 2}, {-1, 1, 2}},
       false,
       "tile [0, 0] on layer 0 can be free while"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> faults = HiddenFaceFaults(Of(c.tiles, c.nextLayer));
    if (c.fault.empty()) {
      // The message after << is built only when the expectation fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(faults.empty()) << faults.front();
      continue;
    }
    // One fault for each lower tile, however many lie over it: the case with two tiles on layer 2
    // still gives a single sentence.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
    // And the check refuses the level for it.
    const CheckReport r = CheckLayout(Of(c.tiles, c.nextLayer), {});
    // Looked for among all the faults, because CheckLayout may find other things to refuse in so
    // small a layout.
    EXPECT_NE(std::find(r.faults.begin(), r.faults.end(), faults[0]), r.faults.end());
  }
}

TEST(LevelCheck, TwoLevelsShareAnOutlineWhenTheirCellsMatchOnceShifted) {
  struct Case {
    const char* what;
    Tiles a, b;
    bool same;
  };
  // Three tiles in an L. It has no mirror symmetry that a shift could undo, so the mirrored case
  // must get another key.
  const Tiles ell = {{0, 0, 0}, {0, -2, 0}, {2, -2, 0}};
  // The first shifted case adds (4, 6) to each tile: {0, 0} goes to {4, 6}, {0, -2} to {4, 4} and
  // {2, -2} to {6, 4}. Layers and the order of the tiles do not count, only the cells covered. In
  // the last case the tile at 5 reaches half a tile past the one at 4, which adds cells and so
  // changes the outline.
  const Case cases[] = {
      {"the same tiles", ell, ell, true},
      {"shifted by whole tiles", ell, {{4, 6, 0}, {4, 4, 0}, {6, 4, 0}}, true},
      {"shifted by half a tile", ell, {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}, true},
      {"stacked otherwise inside the same figure",
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}},
       {{0, 0, 0}, {4, 0, 0}, {2, 0, 3}},
       true},
      {"mirrored", ell, {{0, 0, 0}, {0, -2, 0}, {-2, -2, 0}}, false},
      {"as many tiles, another figure", ell, {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, false},
      {"one tile more on top, reaching out by half a tile",
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}},
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {5, 0, 1}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OutlineKey(Of(c.a)) == OutlineKey(Of(c.b)), c.same);
  }
}

// Files in a fresh folder of the test's own (ctest runs tests side by side):
// data/level_NNN.json and levels/level_NNN.txt.
class CheckFilesTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::path(KELVO_TEST_TMP) /
                              (std::string("level-check-") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Run by the framework before each test and called again by hand for each case of a table, so it
  // deletes first: a text left by one case would hide the missing text of the next.
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    std::filesystem::create_directories(dir / "levels");
  }
  // Writes the level and returns its path for CheckFiles. The stream is a temporary that closes at
  // the end of the statement, so the file is complete before it is read.
  std::string Json(const std::string& name, const LevelLayout& l) {
    const auto path = dir / "data" / (name + ".json");
    std::ofstream(path) << LevelFileText(l);
    return path.string();
  }
  // Must be given the same name as the level's Json call, since the shared stem is what pairs the
  // two files.
  void Text(const std::string& name, const LevelLayout& l) {
    std::ofstream(dir / "levels" / (name + ".txt")) << LayoutText(l);
  }
  // Puts the file's path before each fault, so a test can also tell which file was refused, as in
  // "level_002.json: has no text form ".
  std::vector<std::string> Faults(const std::vector<std::string>& files) {
    std::vector<std::string> all;
    for (const CheckedFile& f : CheckFiles(files, {12, (dir / "levels").string()}))
      for (const auto& fault : f.report.faults) all.push_back(f.file + ": " + fault);
    return all;
  }
};

TEST_F(CheckFilesTest, ALevelFileIsWhatItsTextGivesAndNoTwoShareAnOutline) {
  const LevelLayout row = Of({{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  const LevelLayout ell = Of({{0, 0, 0}, {0, -2, 0}, {2, -2, 0}});
  LevelLayout renamed = ell;
  renamed.name = "another name";
  // Two ways for a text to drift from its level: another name with the same tiles, and one tile on
  // another layer, which leaves the outline as it was.
  LevelLayout raised = ell;
  raised.tiles[2].layer = 1;
  // The row moved by (-2, 6). Its own text matches it, so the outline is the only thing left to
  // refuse.
  const LevelLayout shiftedRow = Of({{-4, 6, 0}, {-2, 6, 0}, {0, 6, 0}});
  struct Case {
    const char* what;
    LevelLayout json, text;
    bool hasText;
    std::string fault;  // in the second file; empty: none
  };
  const Case cases[] = {
      {"the file its text gives", ell, ell, true, ""},
      {"a text renamed since", ell, renamed, true, "level_002.json: is not what "},
      {"a tile raised in the text since", ell, raised, true, "level_002.json: is not what "},
      {"no text", ell, ell, false, "level_002.json: has no text form "},
      {"the outline of the first, shifted", shiftedRow, shiftedRow, true,
       "level_002.json: has the outline of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string first = Json("level_001", row);
    Text("level_001", row);
    const std::string second = Json("level_002", c.json);
    if (c.hasText) Text("level_002", c.text);
    const std::vector<std::string> faults = Faults({first, second});
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << faults.front();
      continue;
    }
    // Exactly one: the first file must stay without faults, and the second must have no other than
    // the one expected.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
}

TEST_F(CheckFilesTest, SkipsAFileBesideTheLevelsThatIsNoLevel) {
  const std::string level = Json("level_001", Of({{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}}));
  Text("level_001", Of({{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}}));
  const auto chapters = dir / "levels" / "chapters.json";
  std::ofstream(chapters) << R"({"format": 1, "chapters": ["One"]})";
  // The results come in the order of the paths given, so index 0 is the chapters file and index 1
  // the level.
  const auto checked = CheckFiles({chapters.string(), level}, {12, (dir / "levels").string()});
  ASSERT_EQ(checked.size(), 2u);
  EXPECT_TRUE(checked[0].skipped);
  EXPECT_TRUE(checked[0].report.faults.empty());
  EXPECT_FALSE(checked[1].skipped);
  EXPECT_TRUE(checked[1].report.faults.empty());
  // Anywhere else a file of another name is a draft, checked as a level.
  const auto draft = dir / "data" / "heart.json";
  std::ofstream(draft) << R"({"format": 1})";
  // Only the skipping is checked here. The same kind of content outside the levels folder must not
  // be passed over, whatever faults it then gets.
  EXPECT_FALSE(CheckFiles({draft.string()}, {})[0].skipped);
}

}  // namespace
}  // namespace kelvo::levels
