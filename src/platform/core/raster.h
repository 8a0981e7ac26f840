#pragma once
// What shape painters draw on: a float canvas with premultiplied colour, painted through
// coverage and colour functions (usually from signed distances), plus the distance functions
// and looks several shapes share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kelvo {

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t);

// Coverage of a pixel by a shape at signed distance sd (pixels, negative inside).
inline float Cover(float sd) {
  return std::clamp(0.5f - sd, 0.f, 1.f);
}
// A shape blurred with a gaussian of the given width: the share of the blur inside it.
float Soft(float sd, float blur);

// Signed distance to a rounded box given by its corners (negative inside).
float SdRoundBox(float px, float py, float x0, float y0, float x1, float y1, float r);
float SdDisc(float x, float y, float radius);

// Margins of a painted shape around its body (room for a drop shadow).
struct ShapePad {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// A float premultiplied canvas; body coordinates put (0, 0) at the body's top-left corner.
class Raster {
 public:
  Raster(int w, int h, ShapePad pad)
      : w_(w + pad.left + pad.right),
        h_(h + pad.top + pad.bottom),
        pad_(pad),
        px_(static_cast<std::size_t>(w_) * h_ * 4, 0.f) {}

  // Paints colour(x, y) with alpha cover(x, y) over the pixels of the body-space box
  // [x0, x1) x [y0, y1) (clipped to the canvas).
  template <class CoverFn, class ColourFn>
  void Paint(float x0, float y0, float x1, float y1, CoverFn cover, ColourFn colour) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) + pad_.left);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) + pad_.top);
    const int ix1 = std::min(w_, static_cast<int>(std::ceil(x1)) + pad_.left);
    const int iy1 = std::min(h_, static_cast<int>(std::ceil(y1)) + pad_.top);
    for (int y = iy0; y < iy1; ++y) {
      const float by = y + 0.5f - pad_.top;
      for (int x = ix0; x < ix1; ++x) {
        const float bx = x + 0.5f - pad_.left;
        const float a = cover(bx, by);
        if (a <= 0) continue;
        const Rgb c = colour(bx, by);
        float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        const float k = 1 - a;
        p[0] = c.r * a + p[0] * k, p[1] = c.g * a + p[1] * k, p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
      }
    }
  }
  template <class CoverFn>
  void Paint(float x0, float y0, float x1, float y1, CoverFn cover, Rgb colour) {
    Paint(x0, y0, x1, y1, cover, [colour](float, float) { return colour; });
  }
  // Everything, in body space.
  float left() const { return -static_cast<float>(pad_.left); }
  float top() const { return -static_cast<float>(pad_.top); }
  float right() const { return static_cast<float>(w_ - pad_.left); }
  float bottom() const { return static_cast<float>(h_ - pad_.top); }
  int width() const { return w_; }
  int height() const { return h_; }

  // Straight-alpha 0xAARRGGBB pixels, row by row.
  std::vector<std::uint32_t> ToArgb() const;

 private:
  int w_, h_;
  ShapePad pad_;
  std::vector<float> px_;
};

// A soft drop shadow of the rounded body, moved down by offset.
void DropShadow(Raster& r, float w, float h, float radius, float offset, float blur, float alpha);

// A raised body: a darker lip along the bottom under a lighter face, the face's top edge
// catching the light.
struct Raised {
  float depth;    // height of the lip under the face
  float outline;  // width of the darker rim around the body (0: none)
  Rgb rim, lipTop, lipBottom, faceTop, faceBottom;
  float highlight;  // width of the lit band at the face's top edge (0: none)
};
void PaintRaised(Raster& r, float w, float h, float radius, const Raised& s);

// Paints an SDF given in unit space (x right, y up, the body spanning [-1, 1]), scaled to
// the body; distances are turned back into pixels for the antialiasing.
template <class Sdf, class ColourFn>
void PaintUnit(Raster& r, float w, float h, Sdf sdf, ColourFn colour, float alpha = 1) {
  const float hx = w / 2, hy = h / 2, k = std::min(hx, hy);
  r.Paint(
      0, 0, w, h,
      [=](float x, float y) { return alpha * Cover(sdf((x - hx) / hx, (hy - y) / hy) * k); },
      [=](float x, float y) { return colour((x - hx) / hx, (hy - y) / hy); });
}

// A vertical gradient in unit space, top at y = 1.
inline Rgb UnitGradient(float y, Rgb top, Rgb bottom) {
  return Mix(bottom, top, (y + 1) / 2);
}

}  // namespace kelvo
