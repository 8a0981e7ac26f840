// The text form of layouts: every shipped level survives it, and slips in it are refused.
#include <gtest/gtest.h>

#include <string>

#include "board/level_file.h"
#include "layout_text.h"
#include "level_gen.h"
#include "state/game_config.h"

namespace kelvo::levels {
namespace {

TEST(LayoutText, EveryShippedLevelRoundTrips) {
  const auto files = ListLevelFiles(Config().dataDir);
  // Without this an empty or wrong data folder would pass, as the loop would have nothing to
  // check.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    auto shipped = LoadLevelFile(file);
    ASSERT_TRUE(shipped) << shipped.Error();
    auto back = ParseLayoutText(LayoutText(*shipped), "text");
    ASSERT_TRUE(back) << back.Error();
    // Same fields and the same tiles in the same order (the order decides the deal).
    EXPECT_EQ(LevelFileText(*back), LevelFileText(*shipped));
  }
}

const std::string kHeader =
    "name: Two\nsimilarTiles: 1\nslots: 7\nnumberOfTiles: Nine9\ntoCheckNextLayer: false\n";
std::string Grid(int layer, const std::string& line0, const std::string& line1) {
  std::string g = "layer " + std::to_string(layer) + "\n" + line0 + "\n" + line1 + "\n";
  return g;
}

// Two tiles side by side at the top left, one over them half a tile down.
TEST(LayoutText, ReadsTilesWhereTheirCornersAre) {
  // '#' marks a tile's top left cell and '+' its other three. The first cell of a grid is column
  // -kMaxCol, row kMaxRow, and rows count down towards the bottom. On layer 1 the '#' is one cell
  // in and one line down, hence -kMaxCol + 1 and kMaxRow - 1. Its first line, "..", shows that a
  // line may stop short of the full width.
  auto l = ParseLayoutText(kHeader + Grid(0, "#+#+", "++++") + "layer 1\n..\n.#+\n.++\n", "t");
  ASSERT_TRUE(l) << l.Error();
  ASSERT_EQ(l->tiles.size(), 3u);
  EXPECT_EQ(l->tiles[0].col, -kMaxCol);
  EXPECT_EQ(l->tiles[0].row, kMaxRow);
  EXPECT_EQ(l->tiles[1].col, -kMaxCol + 2);
  EXPECT_EQ(l->tiles[2].col, -kMaxCol + 1);
  EXPECT_EQ(l->tiles[2].row, kMaxRow - 1);
  EXPECT_EQ(l->tiles[2].layer, 1);
}

TEST(LayoutText, RefusesSlips) {
  struct Case {
    const char* what;
    std::string text;
    std::string fault;
  };
  // One cell too wide: 19 dots for a board of 18. The off-the-edge case drops two dots and adds
  // '#', which makes a line of legal width whose tile starts in the last cell and has no room for
  // its right half.
  const std::string wide(2 * kMaxCol + 3, '.');
  const std::vector<Case> cases = {
      {"a face without its corner", kHeader + Grid(0, "#+", "+++"),
       "t:8: '+' at cell 3 lies on no tile"},
      {"a stray character", kHeader + Grid(0, "#+", "+x"), "t:8: a grid line holds only"},
      {"a line wider than the board", kHeader + Grid(0, wide, "."),
       "t:7: the grid of a layer is 18 cells wide and 22 high"},
      {"a tile off the right edge", kHeader + Grid(0, wide.substr(2) + "#", "."),
       "runs off the board"},
      {"a bad layer number", kHeader + "layer two\n", "t:6: \"layer\" needs a whole number"},
      {"a missing field", "name: Two\nlayer 0\n#+\n++\n", "missing \"similarTiles: \""},
      {"a field the loader refuses",
       "name: Two\nsimilarTiles: 1\nslots: 12\nnumberOfTiles: "
       "Nine9\ntoCheckNextLayer: false\n" +
           Grid(0, "#+", "++"),
       "\"slots\" must be from 3 to 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto l = ParseLayoutText(c.text, "t");
    ASSERT_FALSE(l);
    // Each expected fault is only a part of the message, so wording around it may change.
    EXPECT_NE(l.Error().find(c.fault), std::string::npos) << l.Error();
  }
}

}  // namespace
}  // namespace kelvo::levels
