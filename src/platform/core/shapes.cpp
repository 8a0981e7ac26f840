/*
 * Keeps a table of shape painters indexed by shape number and answers the renderer's questions
 * from it. Lookups go through FindShape, and an empty slot or a number past the end falls back to
 * defaults. PaintShape sizes a Raster with the shape's padding, limits the radius and lets the
 * painter draw in body coordinates. The table is shared and takes no lock, so registering must not
 * overlap with other use.
 */
#include "platform/core/shapes.h"

namespace kelvo {
namespace {

float Side(float w, float h) {
  return std::min(w, h);
}
int Up(float v) {
  return static_cast<int>(std::ceil(v));
}

float ShadowBlur(float side) {
  // Five percent of the smaller side, within limits: a side of 100 gives 5, a side of 40 would
  // give 2 and is raised to 4.
  return std::clamp(0.05f * side, 4.f, 48.f);
}

void RoundRect(Raster& r, float w, float h, float radius) {
  r.Paint(
      0, 0, w, h, [=](float x, float y) { return Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); },
      Rgb{1, 1, 1});
}

ShapePad RoundRectShadowPad(int w, int h) {
  const float blur = ShadowBlur(static_cast<float>(std::min(w, h)));
  // Follows the shadow's downward offset of 0.45 blur in RoundRectShadow, so the bottom needs more
  // room than the top; change them together. A smaller side of 100 gives 7 left and right, 5 on
  // top and 10 below.
  return {Up(1.4f * blur), Up(1.0f * blur), Up(1.4f * blur), Up(1.9f * blur)};
}

void RoundRectShadow(Raster& r, float w, float h, float radius) {
  const float blur = ShadowBlur(Side(w, h));
  DropShadow(r, w, h, radius, 0.45f * blur, blur, 0.30f);
  RoundRect(r, w, h, radius);
}

void Circle(Raster& r, float w, float h, float) {
  // Unit space stretches with the body, so a body that is not square gets an ellipse.
  PaintUnit(
      r, w, h, [](float x, float y) { return SdDisc(x, y, 1); },
      [](float, float) {
        return Rgb{1, 1, 1};
      });
}

void Pill(Raster& r, float w, float h, float) {
  const float s = Side(w, h);
  PaintRaised(r, w, h, s / 2,
              {.depth = std::max(2.f, 0.1f * s),
               .outline = 0,
               .rim = {},
               .lipTop = {0.80f, 0.80f, 0.80f},
               .lipBottom = {0.70f, 0.70f, 0.70f},
               .faceTop = {1, 1, 1},
               .faceBottom = {0.93f, 0.93f, 0.93f},
               .highlight = std::max(1.f, 0.08f * s)});
}

void Ring(Raster& r, float w, float h, float radius) {
  const float stroke = std::max(2.f, 0.045f * Side(w, h));
  r.Paint(
      0, 0, w, h,
      [=](float x, float y) {
        // Keeps the band from sd = -stroke to 0, so the ring lies inside the body and needs no
        // padding. With a stroke of 4, sd = -2 is the middle of the line and gives -2, while sd =
        // 0 and sd = -4 both give 0, the edges.
        return Cover(std::fabs(SdRoundBox(x, y, 0, 0, w, h, radius) + stroke / 2) - stroke / 2);
      },
      Rgb{1, 1, 1});
}

// Indexed by shape number; the engine's own are there from the start.
std::vector<std::optional<ShapePainter>>& Table() {
  // Built on the first call, so a registration made during static initialisation elsewhere still
  // finds the engine's shapes in place.
  static std::vector<std::optional<ShapePainter>> table = [] {
    std::vector<std::optional<ShapePainter>> t(kFirstCustomShape);
    auto put = [&t](Shape s, ShapePainter p) { t[static_cast<std::size_t>(s)] = std::move(p); };
    put(Shape::RoundRect, {.name = "RoundRect", .paint = RoundRect, .corners = true});
    put(Shape::RoundRectShadow, {.name = "RoundRectShadow",
                                 .paint = RoundRectShadow,
                                 .padding = RoundRectShadowPad,
                                 .corners = true});
    put(Shape::Circle, {.name = "Circle", .paint = Circle, .defaultRadius = 0.5f, .square = true});
    put(Shape::Pill, {.name = "Pill", .paint = Pill, .defaultRadius = 0.5f});
    put(Shape::Ring, {.name = "Ring", .paint = Ring, .corners = true});
    return t;
  }();
  return table;
}

}  // namespace

void RegisterShape(Shape shape, ShapePainter painter) {
  auto& t = Table();
  const auto i = static_cast<std::size_t>(shape);
  // Growing may move the painters, so a pointer from FindShape must not be kept across a
  // registration. CustomShape(2) is number 66 and needs 67 slots; those skipped stay empty.
  if (i >= t.size()) t.resize(i + 1);
  t[i] = std::move(painter);
}

const ShapePainter* FindShape(Shape shape) {
  const auto& t = Table();
  const auto i = static_cast<std::size_t>(shape);
  return i < t.size() && t[i] ? &*t[i] : nullptr;
}

std::optional<Shape> ShapeNamed(std::string_view name) {
  const auto& t = Table();
  // If two shapes share a name, the lower number wins.
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] && t[i]->name == name) return static_cast<Shape>(i);
  return std::nullopt;
}

std::vector<Shape> RegisteredShapes() {
  std::vector<Shape> out;
  const auto& t = Table();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i]) out.push_back(static_cast<Shape>(i));
  return out;
}

ShapePad ShapePadding(Shape shape, int w, int h) {
  const ShapePainter* p = FindShape(shape);
  return p && p->padding ? p->padding(w, h) : ShapePad{};
}

float DefaultRadius(Shape shape) {
  const ShapePainter* p = FindShape(shape);
  return p ? p->defaultRadius : 0.18f;
}

bool IsSquareShape(Shape shape) {
  const ShapePainter* p = FindShape(shape);
  return p && p->square;
}

bool HasCorners(Shape shape) {
  const ShapePainter* p = FindShape(shape);
  return p && p->corners;
}

std::optional<Raster> PaintShape(Shape shape, int w, int h, float radius) {
  const ShapePainter* p = FindShape(shape);
  if (!p || !p->paint) return std::nullopt;
  Raster r(w, h, p->padding ? p->padding(w, h) : ShapePad{});
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // Half the smaller side is the largest radius that fits; painters can count on the range.
  p->paint(r, fw, fh, std::clamp(radius, 0.f, Side(fw, fh) / 2));
  return r;
}

}  // namespace kelvo
