// The cover relation on the layout grid.
#include <gtest/gtest.h>

#include "game/board.h"

namespace kelvo::game {
namespace {

TEST(CoverRule, CoversFromTheLayerAboveAndOnTwoLayerBoardsTheOneAboveThat) {
  struct Case {
    const char* what;
    Spot above, below;
    bool twoLayers, covers;
  };
  // Spots are x, y and layer, and a tile is 2 wide and high: an offset of 1 overlaps, one of 2
  // only touches. The layer two up counts only with twoLayers set and the lower tile no higher
  // than layer 13.
  const Case cases[] = {
      {"straight above", {0, 0, 1}, {0, 0, 0}, false, true},
      {"half a tile off both ways", {1, -1, 1}, {0, 0, 0}, false, true},
      {"a tile off: edges touch", {2, 0, 1}, {0, 0, 0}, false, false},
      {"a tile off downwards", {0, -2, 1}, {0, 0, 0}, false, false},
      {"same layer", {1, 0, 0}, {0, 0, 0}, true, false},
      {"the layer below", {0, 0, 0}, {0, 0, 1}, true, false},
      {"two up, one-layer board", {0, 0, 2}, {0, 0, 0}, false, false},
      {"two up, two-layer board", {1, 1, 2}, {0, 0, 0}, true, true},
      {"two up from layer 13", {0, 0, 15}, {0, 0, 13}, true, true},
      {"two up from layer 14", {0, 0, 16}, {0, 0, 14}, true, false},
      {"one up from layer 14", {0, 0, 15}, {0, 0, 14}, true, true},
      {"three up", {0, 0, 3}, {0, 0, 0}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Covers(c.above, c.below, c.twoLayers), c.covers);
  }
}

TEST(CoverRule, BoardListsBothDirectionsAndCoverEndsWhenTheCoveringTilesLeave) {
  // Tile 0 under two lids side by side (1, 2); tile 3 is two layers up over tile 0.
  const Board board({{0, 0, 0}, {-1, 0, 1}, {1, 0, 1}, {0, 0, 2}}, true);
  EXPECT_EQ(board.coveredBy(0), (std::vector<int>{1, 2, 3}));
  // Tiles 1 and 2 are one layer below tile 3 and half a tile aside, so it covers them as well as
  // tile 0.
  EXPECT_EQ(board.covers(3), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(board.coveredBy(3).empty());

  std::vector<bool> on{true, false, true, false};
  // The cover lists come from the layout; which tiles still lie there is asked through this
  // function. It holds on by reference, so clearing on[2] shows in the next call.
  auto onBoard = [&](int t) { return on[t]; };
  EXPECT_TRUE(board.Covered(0, onBoard)) << "one lid is enough";
  on[2] = false;
  EXPECT_FALSE(board.Covered(0, onBoard));
}

}  // namespace
}  // namespace kelvo::game
