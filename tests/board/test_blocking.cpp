// Whether a tile is free: covered only by the layer above, or two above when the level asks.
#include "board/tile_scale_script.h"
#include "board/tray_position_script.h"
#include "board_fixture.h"

namespace kelvo::testing {
namespace {

// Small layouts go through Load, and the tests then read each tile's state and shadow, or send
// taps and read the tray. Tiles are given as {column, row, layer}, and a tile is two columns wide,
// so an offset of 1 is half over and 2 is edge to edge. The tile under test stands at column 0,
// where StateAt and Shaded look for it. The taps check the other side of the rule: what a tile in
// flight or a covered tile does with a touch.
class BlockingTest : public BoardTest {
 protected:
  // The state of the tile on the given layer at (0, 0).
  TileState StateAt(int layer) {
    // Only layer and x are compared, so a layout may hold one tile at column 0 on the layer asked
    // for; the filler at {6, 6, 0} is passed over by its x.
    for (auto& u : level().tileUnits)
      if (u.tileScript->layer == layer && u.tile->transform().localPosition().x == 0)
        return u.tileState;
    ADD_FAILURE() << "no tile on layer " << layer;
    return TileState::Removed;
  }
  bool Shaded(int layer) {
    // Finding no tile gives false without a failure, so call StateAt for the same layer first.
    for (auto& u : level().tileUnits)
      if (u.tileScript->layer == layer && u.tile->transform().localPosition().x == 0)
        return u.tileScript->shadowTile->activeSelf();
    return false;
  }
};

// dcol and drow place the upper tile relative to the lower one at (0, 0); nextLayer is the level's
// own switch for looking two layers up.
struct CoverCase {
  const char* what;
  int lowerLayer, upperLayer, dcol, drow;
  bool nextLayer;
  TileState lower;
};

TEST_F(BlockingTest, CoveredOnlyByTheLayersDirectlyAbove) {
  // The last two rows pin the end of the two-up look: a lower tile on layer 13 is still covered
  // from 15, one on layer 14 is not covered from 16.
  const CoverCase cases[] = {
      {"half over it, one layer up", 0, 1, 1, 1, false, TileState::Inactive},
      {"right on top, one layer up", 0, 1, 0, 0, false, TileState::Inactive},
      {"edge to edge, one layer up", 0, 1, 2, 0, false, TileState::Active},
      {"three layers up", 0, 3, 0, 0, true, TileState::Active},
      {"two layers up, level does not look there", 0, 2, 1, 0, false, TileState::Active},
      {"two layers up, level looks there", 0, 2, 1, 0, true, TileState::Inactive},
      {"two layers up from layer 13", 13, 15, 1, 0, true, TileState::Inactive},
      {"two layers up from layer 14", 14, 16, 1, 0, true, TileState::Active},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Layout({{0, 0, c.lowerLayer}, {c.dcol, c.drow, c.upperLayer}, {6, 6, 0}}, c.nextLayer));
    EXPECT_EQ(StateAt(c.lowerLayer), c.lower);
    EXPECT_EQ(Shaded(c.lowerLayer), c.lower == TileState::Inactive);
  }
}

TEST_F(BlockingTest, FiveTilesAboveStillCover) {
  // Four tiles each overlap one corner; the fifth, three columns off, is beyond edge to edge and
  // touches nothing.
  Load(Layout({{0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {3, 0, 1}, {6, 6, 0}}));
  EXPECT_EQ(StateAt(0), TileState::Inactive);
}

TEST_F(BlockingTest, TakingTheCoverFreesTheTileAtOnceEvenInFlight) {
  Load(Layout({{0, 0, 0}, {1, 0, 1}, {6, 6, 0}}));
  ASSERT_EQ(StateAt(0), TileState::Inactive);
  int upper = -1;
  // Tile numbers do not follow the order of the layout list, so the cover is found by its layer.
  for (auto& u : level().tileUnits)
    if (u.tileScript->layer == 1) upper = u.tileNumber;
  Tap(upper);
  EXPECT_EQ(StateAt(0), TileState::Active) << "a tile in the tray covers nothing, even mid-flight";
  EXPECT_FALSE(Shaded(0));
}

TEST_F(BlockingTest, ATileThatLeftTheBoardTakesNoTapsUntilItIsBack) {
  struct Case {
    const char* what;
    int frames;  // between the two taps
    bool undoFirst;
  };
  // The cover flies up towards the tray, so one frame on it still lies over the lower
  // tile's top edge.
  const Case cases[] = {
      {"in the same frame", 0, false},
      {"mid-flight, where the flying tile still lies", 1, false},
      {"after an undo brought the cover back", 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Layout({{0, 0, 0}, {0, 0, 1}, {6, 6, 0}}));
    // Three different kinds, so no triple can form and empty the tray under the checks.
    Kinds("ABC");
    int upper = -1, lower = -1;
    for (auto& u : level().tileUnits) {
      if (u.tileScript->layer == 1) upper = u.tileNumber;
      if (u.tileScript->layer == 0 && u.tile->transform().localPosition().x == 0)
        lower = u.tileNumber;
    }
    // Taps a point rather than a tile, which leaves the choice among overlapping tiles to the
    // game.
    auto tapAt = [&](Vec3 p) {
      engine.input().Tap(
          engine.camera().WorldToScreen({p.x, p.y}, engine.screenWidth(), engine.screenHeight()));
    };
    const Vec3 lowerAt = Pos(lower);
    tapAt(Pos(upper));
    for (int f = 0; f < c.frames; ++f) engine.Step();
    if (c.undoFirst) {
      // Three referrals make the undo free, whatever the balance.
      referredTo() = 3;
      level().UndoChange();
      engine.StepSeconds(0.5f);
      ASSERT_EQ(unit(lower).tileState, TileState::Inactive);
      tapAt(lowerAt);  // the returned cover lies on top there again and takes the tap
      engine.Step();
      EXPECT_EQ(level().trayItems, std::vector<int>{upper});
      continue;
    }
    // Where the flying tile still overlaps the lower one: on both.
    const Rect flying = unit(upper).tile->GetComponent<Collider>()->Bounds();
    const Rect below = unit(lower).tile->GetComponent<Collider>()->Bounds();
    // The overlap runs from the larger minimum to the smaller maximum: y ranges 0 to 1 and 0.8 to
    // 1.8 share 0.8 to 1, and the tap lands at 0.9.
    const Vec2 a{std::max(flying.min.x, below.min.x), std::max(flying.min.y, below.min.y)};
    const Vec2 b{std::min(flying.max.x, below.max.x), std::min(flying.max.y, below.max.y)};
    ASSERT_TRUE(a.x < b.x && a.y < b.y) << "the cover is already past the lower tile";
    tapAt({(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
    engine.Step();
    EXPECT_EQ(level().trayItems, (std::vector<int>{upper, lower}));
    EXPECT_TRUE(unit(upper).tile->activeInHierarchy()) << "it is still drawn";
  }
}

TEST_F(BlockingTest, TapOnACoveredTileDoesNothing) {
  Load(Layout({{0, 0, 0}, {1, 1, 1}, {6, 6, 0}}));
  int lower = -1;
  for (auto& u : level().tileUnits)
    if (u.tileScript->layer == 0 && u.tile->transform().localPosition().x == 0)
      lower = u.tileNumber;
  // Tap its uncovered corner: the topmost tile there is the covered one.
  const Vec3 p = Pos(lower);
  // Towards lower x and y, away from the cover, which is shifted one column and one row the other
  // way.
  const float q = 0.25f;
  engine.input().Tap(engine.camera().WorldToScreen({p.x - q, p.y - q}, engine.screenWidth(),
                                                   engine.screenHeight()));
  engine.Step();
  EXPECT_EQ(unit(lower).tileState, TileState::Inactive);
  EXPECT_TRUE(level().trayItems.empty());
}

TEST(BoardScaleTest, AspectThresholdsAreStrict) {
  // A bound itself belongs to the step below: exactly 2.8 still gives 1.07, and exactly 2.43 gives
  // 1.
  const std::pair<float, float> cases[] = {
      {2.9f, 1.2f}, {2.8f, 1.07f}, {2.5f, 1.07f}, {2.43f, 1.f}, {2.f, 1.f}};
  for (auto [aspect, scale] : cases)
    EXPECT_FLOAT_EQ(TileScaleScript::ScaleFor(aspect), scale) << aspect;
  EXPECT_FLOAT_EQ(TrayPositionScript::HeightFor(NumberOfTiles::Nine9), 3.0f);
  EXPECT_FLOAT_EQ(TrayPositionScript::HeightFor(NumberOfTiles::Ten10), 3.3f);
  EXPECT_FLOAT_EQ(TrayPositionScript::HeightFor(NumberOfTiles::Eleven11), 3.6f);
  // A value that is none of the three above gets the height of eleven.
  EXPECT_FLOAT_EQ(TrayPositionScript::HeightFor(static_cast<NumberOfTiles>(7)), 3.6f);
}

TEST_F(BlockingTest, TileRecordsMatchTheirTilesAndListReversed) {
  Load(Layout({{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}}));
  // Index, tile number, script number and id text must agree, because a tile number is used to
  // index the records.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(unit(i).tileNumber, i);
    EXPECT_EQ(unit(i).tileScript->num, i);
    EXPECT_EQ(unit(i).id, std::to_string(i));
  }
  EXPECT_GT(unit(0).initialPosition.x, 0) << "the last tile of the file is tile 0";
  EXPECT_EQ(level().currentLevel, 1);
}

}  // namespace
}  // namespace kelvo::testing
