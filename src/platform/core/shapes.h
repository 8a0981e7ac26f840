#pragma once
// The shapes sprites and images can show: the engine's own and those a game registers at
// start-up. Each is painted once per pixel size onto a Raster (platform/core/raster.h), with
// its shadow and shading inside the picture, so drawing one is a single plain blit.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/raster.h"
#include "platform/core/sprite.h"

namespace kelvo {

struct ShapePainter {
  std::string name;  // how panel templates name it
  // Paints a body of w x h pixels, corners rounded by radius pixels where the shape has
  // corners. Colours are meant to be tinted by multiplication: white or near-white, unless
  // the shape has colours of its own.
  void (*paint)(Raster& r, float w, float h, float radius) = nullptr;
  ShapePad (*padding)(int w, int h) = nullptr;  // room around the body; null: none
  float defaultRadius = 0.18f;  // a world sprite's corner radius, a share of its smaller side
  bool corners = false;         // the picture depends on the corner radius
  bool square = false;          // its natural aspect is square
};

// Registers (or replaces) the painter of a shape number.
void RegisterShape(Shape shape, ShapePainter painter);
// Null when nothing is registered under the number.
const ShapePainter* FindShape(Shape shape);
std::optional<Shape> ShapeNamed(std::string_view name);
std::vector<Shape> RegisteredShapes();

// What the renderer asks of a shape; an unknown one has no padding, corners or square aspect.
ShapePad ShapePadding(Shape shape, int w, int h);
float DefaultRadius(Shape shape);
bool IsSquareShape(Shape shape);
bool HasCorners(Shape shape);

// The painted picture of a body of w x h pixels plus its padding; empty for an unknown shape.
std::optional<Raster> PaintShape(Shape shape, int w, int h, float radius);

}  // namespace kelvo
