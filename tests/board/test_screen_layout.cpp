// The board and the tray on screens of other shapes: one shared scale that keeps the tray
// inside the screen, and a tray that keeps its place below the header when the window changes.
#include "board/board_fixture.h"
#include "board/board_geometry.h"
#include "board/tile_scale_script.h"
#include "platform/core/sprite.h"

namespace kelvo::testing {
namespace {

class ScreenLayoutTest : public BoardTest {
 protected:
  float HalfWidth() const {
    return engine.camera().VisibleHalfWidth(engine.screenWidth(), engine.screenHeight());
  }
  float HalfHeight() const {
    return engine.camera().VisibleHalfHeight(engine.screenWidth(), engine.screenHeight());
  }
  GameObject& Obj(const char* name) { return *engine.FindObject(name); }
};

TEST_F(ScreenLayoutTest, BoardAndTrayShareAScaleThatKeepsTheTrayOnScreen) {
  struct Case {
    int w, h, slots;
    float scale;  // expected shared scale; 0: whatever fits, below the design scale
  } cases[] = {
      {1080, 1920, 7, 1.2f},  // the design frame
      {540, 1320, 7, 1.2f},   // 9:22: as wide as the frame, so the same scale
      {1440, 1920, 7, 1.2f},  // 3:4
      {1080, 1920, 9, 0},     // nine slots are wider than the screen at 1.2
      {540, 1320, 9, 0},     {1440, 1920, 9, 1.2f},  // a wide screen has room for them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", " + std::to_string(c.slots) +
                 " slots");
    engine.SetScreenSize(c.w, c.h);
    Load(Row(6, c.slots));
    const float board = Obj("Board").transform().localScale().x;
    const float trayScale = Obj("Box").transform().localScale().x;
    EXPECT_FLOAT_EQ(board, trayScale) << "tiles fit their slots";
    if (c.scale > 0) {
      EXPECT_FLOAT_EQ(trayScale, c.scale);
    } else {
      EXPECT_LT(trayScale, 1.2f);
    }
    // The tray's ends lie inside the screen, with the margin.
    const GameObject& tray = Obj("Tray");
    const float trayHalf =
        tray.GetComponent<SpriteRenderer>()->size.x * tray.transform().lossyScale().x / 2;
    EXPECT_LE(trayHalf, HalfWidth() - TileScaleScript::kEdgeMargin + 1e-4f);
  }
}

// A board as wide and as tall as the loader allows is drawn smaller, so it fits the room the
// screen keeps for the board, below the tray and inside the screen; one within the full-size
// area keeps the full scale, however small it is.
TEST_F(ScreenLayoutTest, ABoardBeyondTheFullSizeAreaShrinksToFitTheRoom) {
  using namespace BoardGeometry;
  const std::pair<int, int> screens[] = {{1080, 1920}, {540, 1320}, {1440, 1920}};
  struct Case {
    int maxCol, maxRow;  // the board's corner tiles
    float scale[3];      // by screen; 0: smaller than the full scale
  } boards[] = {
      {kFullSizeCol, kFullSizeRow, {1.2f, 1.2f, 1.2f}},
      {1, 1, {1.2f, 1.2f, 1.2f}},
      {kMaxCol, kFullSizeRow, {0, 0, 1.2f}},  // a wide screen has room for the width
      {kFullSizeCol, kMaxRow, {0, 0, 0}},
      {kMaxCol, kMaxRow, {0, 0, 0}},
      {kFullSizeCol, -kMaxRow, {0, 0, 0}},
  };
  for (const Case& c : boards)
    for (int s = 0; s < 3; ++s) {
      const auto [w, h] = screens[s];
      SCOPED_TRACE(std::to_string(c.maxCol) + "," + std::to_string(c.maxRow) + " on " +
                   std::to_string(w) + "x" + std::to_string(h));
      engine.SetScreenSize(w, h);
      Load(Layout({{-c.maxCol, c.maxRow, 0}, {c.maxCol, -c.maxRow, 0}, {0, 0, 0}}));
      const float scale = Obj("Board").transform().localScale().x;
      EXPECT_FLOAT_EQ(Obj("Box").transform().localScale().x, scale);
      if (c.scale[s] > 0) {
        EXPECT_FLOAT_EQ(scale, c.scale[s]);
      } else {
        EXPECT_LT(scale, 1.2f);
      }
      const GameObject& tray = Obj("Tray");
      const float trayBottom =
          tray.transform().position().y -
          tray.GetComponent<SpriteRenderer>()->size.y * tray.transform().lossyScale().y / 2;
      const float room = TileScaleScript::RoomHalfHeight() + 1e-4f;
      for (int t = 0; t < 3; ++t) {
        const Vec3 at = Pos(t);
        const float half = kHalfTile * scale;
        EXPECT_LE(std::abs(at.y - kBoardCenterY) + half, room) << "tile " << t;
        EXPECT_LT(at.y + half, trayBottom) << "tile " << t << " under the tray";
        EXPECT_LE(std::abs(at.x) + half, HalfWidth() - TileScaleScript::kEdgeMargin + 1e-4f);
      }
    }
}

TEST_F(ScreenLayoutTest, TrayFollowsTheTopEdgeWhenTheWindowChangesShape) {
  Load(Row(6));
  const float atFrame = Obj("Box").transform().position().y;
  Kinds("ABCDEF");
  Tap(0);
  engine.StepSeconds(1);
  ASSERT_EQ(level().trayItems.size(), 1u);

  engine.SetScreenSize(540, 1320);  // 9:22: the world shows more above and below
  engine.Step();
  const float taller = Obj("Box").transform().position().y;
  EXPECT_FLOAT_EQ(taller - atFrame, HalfHeight() - engine.camera().orthoSize);
  EXPECT_GT(taller - atFrame, 1);
  EXPECT_EQ(Pos(0), SlotPos(0)) << "the tile in the tray moved with its slot";

  engine.SetScreenSize(1080, 1920);
  engine.Step();
  EXPECT_FLOAT_EQ(Obj("Box").transform().position().y, atFrame);
  EXPECT_EQ(Pos(0), SlotPos(0));
}

}  // namespace
}  // namespace kelvo::testing
