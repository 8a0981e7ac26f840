#pragma once
// A registered shape (platform/core/shapes.h) baked into a picture the renderer uploads.
#include "platform/core/shapes.h"
#include "platform/render/pixmap.h"

namespace kelvo::sdl {

// The shape with a body of w x h pixels, corners rounded by radius pixels where the shape
// has corners, plus its padding; empty for a shape nobody registered.
Pixmap BakeShape(Shape shape, int w, int h, float radius);

}  // namespace kelvo::sdl
