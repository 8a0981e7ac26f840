/*
 * Repackages a painted shape's raster as an ARGB pixmap, or returns an empty one without a raster.
 */
#include "platform/render/sdl_shapes.h"

namespace kelvo::sdl {

Pixmap BakeShape(Shape shape, int w, int h, float radius) {
  const std::optional<Raster> r = PaintShape(shape, w, h, radius);
  if (!r) return {};
  Pixmap out;
  out.width = r->width(), out.height = r->height();
  out.argb = r->ToArgb();
  return out;
}

}  // namespace kelvo::sdl
