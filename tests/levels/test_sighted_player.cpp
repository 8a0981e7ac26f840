// The sighted player plans with the faces it can see, shaded ones too, and no others.
#include <gtest/gtest.h>

#include "sighted_player.h"

namespace kelvo::levels {
namespace {

TEST(SightedPlayer, UncoversAFaceItSeesToFinishATriple) {
  constexpr int A = 0, B = 1, C = 2, D = 3;
  struct Case {
    const char* what;
    int lidCol;  // the lid on tile 0 lies this far to the right
    bool seen;   // tile 0's face shows
    int chosen;  // -1: any
  };
  const Case cases[] = {
      // Tile 0 (an A) shows its left half: taking its lid, then it, finishes the tray's As.
      {"half under its lid", 1, true, 1},
      {"wholly under its lid", 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const game::Board board({{0, 0, 0}, {c.lidCol, 0, 1}, {6, 0, 0}, {10, 0, 0}}, false);
    const std::vector<int> kinds = {A, B, C, D};
    const std::vector<bool> on(4, true);
    const std::vector<int> tray = {A, A};
    const SightedPlayer player(board, 7);
    EXPECT_EQ(player.Seen(0, on), c.seen);
    EXPECT_TRUE(player.Seen(1, on));
    const int t = player.Choose({kinds, on, tray, [](int) { return true; }});
    EXPECT_NE(t, 0) << "a covered tile is never tapped";
    if (c.chosen >= 0) {
      EXPECT_EQ(t, c.chosen);
    }
  }
}

TEST(SightedPlayer, KeepsTheTrayFromFillingWhenAnotherTapIsSafe) {
  // Three slots, two tiles held: any tile but the third B fills the tray.
  const game::Board board({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, false);
  const std::vector<int> kinds = {0, 1, 2};
  const std::vector<bool> on(3, true);
  const SightedPlayer player(board, 3);
  EXPECT_EQ(player.Choose({kinds, on, {1, 1}, [](int) { return true; }}), 1);
  // A tile the finger cannot reach is not taken, even the best.
  EXPECT_NE(player.Choose({kinds, on, {1, 1}, [](int t) { return t != 1; }}), 1);
}

}  // namespace
}  // namespace kelvo::levels
