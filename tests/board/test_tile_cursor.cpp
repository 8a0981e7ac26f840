// Playing the board with the keyboard alone: the arrows move a ring over the free tiles, Enter
// or Space takes the tile under it.
#include "board/tile_cursor.h"
#include "board_fixture.h"

namespace kelvo::testing {
namespace {

class TileCursorTest : public BoardTest {
 protected:
  TileCursor& cursor() {
    auto* c = Find<TileCursor>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  void PressKey(Key k) {
    engine.input().KeyDown(k);
    engine.Step();
  }
  // The free tile whose centre is at this spot of the layout grid.
  int TileAt(float col, float row) {
    for (int t = 0; t < static_cast<int>(level().tileUnits.size()); ++t) {
      const Vec3 p = unit(t).tile->transform().localPosition();
      if (std::abs(p.x - col * 0.3f) < 0.01f && std::abs(p.y - row * 0.3f) < 0.01f &&
          unit(t).tileState == TileState::Active)
        return t;
    }
    return -1;
  }
  bool RingOn(int t) {
    GameObject* ring = engine.FindObject("TileCursorRing");
    if (!ring || !ring->activeInHierarchy()) return false;
    const Vec3 r = ring->transform().position(), p = Pos(t);
    return std::abs(r.x - p.x) < 0.01f && std::abs(r.y - p.y) < 0.01f;
  }
};

// A plus of free tiles around a middle one, and a lid over a tile to the far right that hides
// the one beneath it.
LevelLayout Plus() {
  return Layout(
      {{0, 0, 0}, {-2, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {6, 0, 0}, {6, 0, 1}, {-4, 1, 0}});
}

TEST_F(TileCursorTest, ArrowsMoveToTheNearestFreeTileThatWay) {
  Load(Plus());
  engine.StepSeconds(1.5f);
  EXPECT_EQ(cursor().tile(), -1) << "no ring before a key";
  PressKey(Key::Right);
  ASSERT_EQ(cursor().tile(), TileAt(0, 0)) << "the first arrow shows the ring in the middle";
  EXPECT_TRUE(RingOn(cursor().tile()));

  struct Step {
    Key key;
    float col, row;  // where the ring ends
  };
  const Step steps[] = {
      {Key::Up, 0, 2},
      {Key::Down, 0, 0},
      {Key::Down, 0, -2},
      {Key::Down, 0, -2},
      {Key::Up, 0, 0},
      {Key::Left, -2, 0},
      {Key::Left, -4, 1},
      {Key::Right, -2, 0},
      {Key::Right, 0, 0},
      {Key::Right, 2, 0},
      // The tile under the lid is not free: the ring goes to the lid, never beneath it.
      {Key::Right, 6, 0},
  };
  for (const Step& s : steps) {
    PressKey(s.key);
    const int want = TileAt(s.col, s.row);
    ASSERT_GE(want, 0);
    EXPECT_EQ(cursor().tile(), want) << "to " << s.col << "," << s.row;
    EXPECT_TRUE(RingOn(want));
  }
  EXPECT_EQ(unit(cursor().tile()).tile->GetComponent<Tile>()->layer, 1) << "the lid";
}

TEST_F(TileCursorTest, EnterAndSpaceTakeTheTileAndTheRingStaysNearby) {
  Load(Plus());
  engine.StepSeconds(1.5f);
  PressKey(Key::Left);  // shows the ring in the middle
  const int middle = cursor().tile();
  PressKey(Key::Enter);
  engine.StepSeconds(1);
  ASSERT_EQ(level().trayItems, (std::vector{middle})) << "Enter takes it as a tap would";
  EXPECT_NE(cursor().tile(), -1);
  EXPECT_NE(cursor().tile(), middle) << "the ring moved to a free tile next to it";
  EXPECT_EQ(unit(cursor().tile()).tileState, TileState::Active);
  const int next = cursor().tile();
  PressKey(Key::Space);
  engine.StepSeconds(1);
  EXPECT_EQ(level().trayItems.size(), 2u);
  EXPECT_EQ(level().trayItems.back(), next);
}

}  // namespace
}  // namespace kelvo::testing
