// Free tiles whose faces lie under higher tiles, as the game draws them.
#include <gtest/gtest.h>

#include "level_check.h"

namespace kelvo::levels {
namespace {

TEST(FreeFaces, CountsFreeTilesDrawnUnderHigherOnes) {
  struct Case {
    const char* what;
    std::vector<LevelLayout::TilePos> tiles;
    bool checksTwoLayers;
    FaceReport expected;
  };
  const std::vector<Case> cases = {
      {"a tile two layers up over the whole face", {{0, 0, 0}, {0, 0, 2}}, false, {1, 1, 1, 1}},
      {"the same where two layers cover", {{0, 0, 0}, {0, 0, 2}}, true, {0, 0, 0, 0}},
      {"half the face shown is enough", {{0, 0, 0}, {1, 0, 2}}, false, {1, 0, 0, 0}},
      {"a quarter shown is not", {{0, 0, 0}, {1, 0, 2}, {-1, 1, 2}}, false, {1, 1, 0, 1}},
      // The lid leaves first, and three higher tiles that lie beside it may stay.
      {"free only once its lid is gone",
       {{0, 0, 0}, {-1, -1, 1}, {1, 1, 2}, {1, -1, 2}, {-1, 1, 2}},
       false,
       {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelLayout l;
    l.tiles = c.tiles;
    l.toCheckNextLayer = c.checksTwoLayers;
    const FaceReport r = FreeFaces(l);
    EXPECT_EQ(r.startOverlapped, c.expected.startOverlapped);
    EXPECT_EQ(r.startUnderHalf, c.expected.startUnderHalf);
    EXPECT_EQ(r.startHidden, c.expected.startHidden);
    EXPECT_EQ(r.anyOrderUnderHalf, c.expected.anyOrderUnderHalf);
  }
}

}  // namespace
}  // namespace kelvo::levels
