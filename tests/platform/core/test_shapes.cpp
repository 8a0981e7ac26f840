// The shape registry: a game's painters are found by number and by name, and what they paint
// is what a bake gets, padding included.
#include <gtest/gtest.h>

#include "platform/core/shapes.h"
#include "state/game_shapes.h"

namespace kelvo {
namespace {

constexpr Shape kTestShape = CustomShape(900);

// A white body with a one-pixel margin on every side but the bottom, which has two.
ShapePad TestPad(int, int) {
  return {1, 1, 1, 2};
}
void TestPaint(Raster& r, float w, float h, float) {
  r.Paint(
      0, 0, w, h, [](float, float) { return 1.f; }, Rgb{1, 1, 1});
}

TEST(Shapes, ARegisteredShapeIsFoundAndPaintsItsBodyInsideItsPadding) {
  RegisterShape(kTestShape, {.name = "TestBox", .paint = TestPaint, .padding = TestPad});
  EXPECT_EQ(ShapeNamed("TestBox"), kTestShape);
  const std::optional<Raster> r = PaintShape(kTestShape, 4, 3, 0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->width(), 6);
  EXPECT_EQ(r->height(), 6);
  const std::vector<std::uint32_t> px = r->ToArgb();
  EXPECT_EQ(px[0], 0u);                   // padding
  EXPECT_EQ(px[1 * 6 + 1], 0xffffffffu);  // the body's top-left pixel
  EXPECT_EQ(px[3 * 6 + 4], 0xffffffffu);  // its bottom-right one
  EXPECT_EQ(px[4 * 6 + 4], 0u);

  // Registering again replaces the painter.
  RegisterShape(kTestShape, {.name = "TestBox2", .paint = TestPaint});
  EXPECT_EQ(ShapeNamed("TestBox"), std::nullopt);
  EXPECT_EQ(PaintShape(kTestShape, 4, 3, 0)->width(), 4);
}

TEST(Shapes, AnUnknownShapeHasNoPictureAndNoName) {
  EXPECT_EQ(FindShape(CustomShape(901)), nullptr);
  EXPECT_FALSE(PaintShape(CustomShape(901), 8, 8, 0));
  EXPECT_EQ(ShapeNamed("NoSuchShape"), std::nullopt);
  EXPECT_EQ(ShapePadding(CustomShape(901), 8, 8).bottom, 0);
}

TEST(Shapes, TemplatesNameTheEnginesAndTheGamesShapes) {
  const std::pair<const char*, Shape> names[] = {
      {"RoundRect", Shape::RoundRect}, {"RoundRectShadow", Shape::RoundRectShadow},
      {"Circle", Shape::Circle},       {"Pill", Shape::Pill},
      {"Ring", Shape::Ring},           {"Star", GameShape::Star},
      {"Coin", GameShape::Coin},       {"Heart", GameShape::Heart},
      {"Tray", GameShape::Tray},       {"TraySlot", GameShape::TraySlot},
      {"Lock", GameShape::Lock},
  };
  for (const auto& [name, shape] : names) EXPECT_EQ(ShapeNamed(name), shape) << name;
}

}  // namespace
}  // namespace kelvo
