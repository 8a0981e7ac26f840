#pragma once
// The engine's baked shapes: each is rasterised once per pixel size, with its shadow and
// shading inside the picture, so drawing one is a single plain blit.
#include "platform/core/sprite.h"
#include "platform/render/pixmap.h"

namespace kelvo::sdl {

// Margins of a baked shape around its body (room for the drop shadow).
struct ShapePad {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ShapePad ShapePadding(Shape shape, int w, int h);

// Corner radius of a world sprite of this shape, as a fraction of its smaller side.
float DefaultRadius(Shape shape);

// Shapes whose natural aspect is square (a preserved aspect fits them in a square).
bool IsSquareShape(Shape shape);

// The shape with a body of w x h pixels, corners rounded by radius pixels where the shape
// has corners, plus its padding. Colours are meant to be tinted by multiplication: the
// shapes are white or near-white, except the coin (gold) and the shade (dark, translucent).
Pixmap BakeShape(Shape shape, int w, int h, float radius);

}  // namespace kelvo::sdl
