#include "platform/render/sdl_shapes.h"

#include <algorithm>
#include <cmath>

namespace kelvo::sdl {
namespace {

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Cover(float sd) {
  return std::clamp(0.5f - sd, 0.f, 1.f);
}
// A shape blurred with a gaussian of the given width: the share of the blur inside it.
float Soft(float sd, float blur) {
  return 0.5f * std::erfc(sd / (0.5f * blur * 1.41421356f));
}

// Signed distance to a rounded box given by its corners (negative inside).
float SdRoundBox(float px, float py, float x0, float y0, float x1, float y1, float r) {
  const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  r = std::clamp(r, 0.f, std::min(hx, hy));
  const float qx = std::fabs(px - (x0 + hx)) - hx + r, qy = std::fabs(py - (y0 + hy)) - hy + r;
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

// Five-pointed star pointing up, outer radius r, inner radius r * rf (y up, unit space).
float SdStar5(float px, float py, float r, float rf) {
  const float k1x = 0.809016994f, k1y = -0.587785252f, k2x = -k1x, k2y = k1y;
  px = std::fabs(px);
  float d = std::max(k1x * px + k1y * py, 0.f);
  px -= 2 * d * k1x, py -= 2 * d * k1y;
  d = std::max(k2x * px + k2y * py, 0.f);
  px -= 2 * d * k2x, py -= 2 * d * k2y;
  px = std::fabs(px);
  py -= r;
  const float bax = rf * -k1y, bay = rf * k1x - 1;
  const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.f, r);
  const float ex = px - bax * h, ey = py - bay * h;
  const float s = py * bax - px * bay;
  return std::hypot(ex, ey) * (s < 0 ? -1.f : 1.f);
}

// Heart with its tip at the origin, lobes reaching y = 1.10 (y up, unit space).
float SdHeart(float px, float py) {
  px = std::fabs(px);
  if (py + px > 1) return std::hypot(px - 0.25f, py - 0.75f) - 0.35355339f;
  const float a = px * px + (py - 1) * (py - 1);
  const float m = 0.5f * std::max(px + py, 0.f);
  const float b = (px - m) * (px - m) + (py - m) * (py - m);
  return std::sqrt(std::min(a, b)) * (px - py < 0 ? -1.f : 1.f);
}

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

  Pixmap ToPixmap() const {
    Pixmap out(w_, h_);
    for (std::size_t i = 0; i < out.argb.size(); ++i) {
      const float* p = &px_[i * 4];
      if (p[3] <= 0.5f / 255) continue;
      auto to8 = [](float v) {
        return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f);
      };
      const float inv = 1 / p[3];
      out.argb[i] =
          (to8(p[3]) << 24) | (to8(p[0] * inv) << 16) | (to8(p[1] * inv) << 8) | to8(p[2] * inv);
    }
    return out;
  }

 private:
  int w_, h_;
  ShapePad pad_;
  std::vector<float> px_;
};

constexpr Rgb kShadow{0.10f, 0.08f, 0.16f};

// A soft drop shadow of the rounded body, moved down by offset.
void DropShadow(Raster& r, float w, float h, float radius, float offset, float blur, float alpha) {
  r.Paint(
      r.left(), r.top(), r.right(), r.bottom(),
      [=](float x, float y) {
        return alpha * Soft(SdRoundBox(x, y - offset, 0, 0, w, h, radius), blur);
      },
      kShadow);
}

// A raised body: a darker lip along the bottom under a lighter face, the face's top edge
// catching the light. Used by tiles, the tray and pill buttons.
struct Raised {
  float depth;    // height of the lip under the face
  float outline;  // width of the darker rim around the body (0: none)
  Rgb rim, lipTop, lipBottom, faceTop, faceBottom;
  float highlight;  // width of the lit band at the face's top edge (0: none)
};

void PaintRaised(Raster& r, float w, float h, float radius, const Raised& s) {
  const float o = s.outline;
  if (o > 0) {
    r.Paint(
        0, 0, w, h, [=](float x, float y) { return Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); },
        s.rim);
  }
  r.Paint(
      0, 0, w, h,
      [=](float x, float y) { return Cover(SdRoundBox(x, y, o, o, w - o, h - o, radius - o)); },
      [=](float, float y) { return Mix(s.lipTop, s.lipBottom, (y - (h - s.depth)) / s.depth); });
  const float faceBottom = h - s.depth;
  auto face = [=](float x, float y) {
    return SdRoundBox(x, y, o, o, w - o, faceBottom, radius - o);
  };
  r.Paint(
      0, 0, w, faceBottom, [=](float x, float y) { return Cover(face(x, y)); },
      [=](float, float y) { return Mix(s.faceTop, s.faceBottom, y / faceBottom); });
  if (s.highlight > 0) {
    const float hl = s.highlight;
    r.Paint(
        0, 0, w, faceBottom,
        [=](float x, float y) {
          const float inFace = Cover(face(x, y) + 0.5f);
          const float below =
              Soft(SdRoundBox(x, y - hl, o, o, w - o, faceBottom, radius - o), hl * 0.8f);
          return 0.85f * inFace * (1 - below);
        },
        Rgb{1, 1, 1});
  }
}

void TileFrame(Raster& r, float w, float h, float radius) {
  const float s = std::min(w, h);
  DropShadow(r, w, h, radius, 0.07f * s, 0.09f * s, 0.30f);
  DropShadow(r, w, h, radius, 0.025f * s, 0.025f * s, 0.25f);
  PaintRaised(r, w, h, radius,
              {.depth = std::max(2.f, 0.085f * s),
               .outline = std::max(1.f, 0.014f * s),
               .rim = {0.55f, 0.49f, 0.43f},
               .lipTop = {0.86f, 0.80f, 0.71f},
               .lipBottom = {0.74f, 0.67f, 0.57f},
               .faceTop = {0.995f, 0.99f, 0.975f},
               .faceBottom = {0.945f, 0.93f, 0.90f},
               .highlight = std::max(1.5f, 0.05f * s)});
}

void TraySlot(Raster& r, float w, float h, float radius) {
  const float s = std::min(w, h);
  const float lit = std::max(1.f, 0.035f * s);
  r.Paint(
      0, 0, w, h + lit,
      [=](float x, float y) { return 0.6f * Cover(SdRoundBox(x, y - lit, 0, 0, w, h, radius)); },
      Rgb{1, 1, 1});
  r.Paint(
      0, 0, w, h, [=](float x, float y) { return Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); },
      [=](float, float y) {
        return Mix({0.74f, 0.74f, 0.80f}, {0.84f, 0.84f, 0.89f}, y / h);
      });
  const float drop = 0.07f * s, blur = 0.08f * s;
  r.Paint(
      0, 0, w, h,
      [=](float x, float y) {
        const float inside = Cover(SdRoundBox(x, y, 0, 0, w, h, radius));
        const float lower = Soft(SdRoundBox(x, y - drop, 0, 0, w, h, radius), blur);
        return 0.45f * inside * (1 - lower);
      },
      Rgb{0.22f, 0.22f, 0.32f});
}

void Tray(Raster& r, float w, float h, float radius) {
  const float s = std::min(w, h);
  DropShadow(r, w, h, radius, 0.06f * s, 0.10f * s, 0.28f);
  PaintRaised(r, w, h, radius,
              {.depth = std::max(2.f, 0.05f * s),
               .outline = 0,
               .rim = {},
               .lipTop = {0.84f, 0.83f, 0.88f},
               .lipBottom = {0.76f, 0.75f, 0.81f},
               .faceTop = {1, 1, 1},
               .faceBottom = {0.95f, 0.95f, 0.97f},
               .highlight = 0});
}

void Pill(Raster& r, float w, float h) {
  const float s = std::min(w, h);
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

float SdDisc(float x, float y, float radius) {
  return std::hypot(x, y) - radius;
}

// The star fills its square: outer radius chosen so the rounded points touch the sides.
float SdStarInBox(float x, float y) {
  const float round = 0.10f, outer = 0.92f;
  return SdStar5(x, y + 0.095f * outer, outer, 0.5f) - round;
}

// A padlock: a rounded body under a shackle (y up, unit space).
float SdLock(float x, float y) {
  const float body = SdRoundBox(x, -y, -0.78f, -0.12f, 0.78f, 0.92f, 0.16f);
  const float arch = std::fabs(std::hypot(x, std::max(y - 0.38f, 0.f) * 1.1f) - 0.44f) - 0.13f;
  const float shackle = y > 0.05f ? arch : 1.f;
  return std::min(body, shackle);
}

Rgb UnitGradient(float y, Rgb top, Rgb bottom) {
  return Mix(bottom, top, (y + 1) / 2);
}

void Coin(Raster& r, float w, float h) {
  auto flat = [](Rgb c) { return [c](float, float) { return c; }; };
  PaintUnit(
      r, w, h, [](float x, float y) { return SdDisc(x, y, 1); }, flat({0.78f, 0.52f, 0.08f}));
  PaintUnit(
      r, w, h, [](float x, float y) { return SdDisc(x, y, 0.86f); },
      [](float, float y) {
        return UnitGradient(y, {1.0f, 0.86f, 0.34f}, {0.96f, 0.66f, 0.14f});
      });
  PaintUnit(
      r, w, h, [](float x, float y) { return std::fabs(SdDisc(x, y, 0.70f)) - 0.035f; },
      flat({0.84f, 0.56f, 0.10f}), 0.8f);
  auto star = [](float x, float y) { return SdStar5(x, y + 0.04f, 0.42f, 0.5f) - 0.05f; };
  PaintUnit(
      r, w, h, [star](float x, float y) { return star(x, y + 0.05f); },
      flat({0.80f, 0.54f, 0.08f}));
  PaintUnit(r, w, h, star, flat({1.0f, 0.92f, 0.55f}));
  // Shine on the upper left.
  PaintUnit(
      r, w, h,
      [](float x, float y) {
        const float d = std::hypot((x + 0.38f) / 0.55f, (y - 0.42f) / 0.32f) - 1;
        return std::max(d * 0.3f, SdDisc(x, y, 0.86f));
      },
      flat({1, 1, 1}), 0.35f);
}

}  // namespace

ShapePad ShapePadding(Shape shape, int w, int h) {
  const float s = static_cast<float>(std::min(w, h));
  auto c = [](float v) { return static_cast<int>(std::ceil(v)); };
  switch (shape) {
    case Shape::TileFrame:
      return {c(0.085f * s), c(0.04f * s), c(0.085f * s), c(0.17f * s)};
    case Shape::Tray:
      return {c(0.10f * s), c(0.06f * s), c(0.10f * s), c(0.20f * s)};
    case Shape::TraySlot:
      return {0, 0, 0, c(std::max(1.f, 0.035f * s))};
    case Shape::RoundRectShadow: {
      const float blur = std::clamp(0.05f * s, 4.f, 48.f);
      return {c(1.4f * blur), c(1.0f * blur), c(1.4f * blur), c(1.9f * blur)};
    }
    default:
      return {};
  }
}

float DefaultRadius(Shape shape) {
  switch (shape) {
    case Shape::TileFrame:
    case Shape::TileShade:
      return 0.2f;
    case Shape::TraySlot:
      return 0.2f;
    case Shape::Tray:
      return 0.16f;
    case Shape::Pill:
    case Shape::Circle:
      return 0.5f;
    default:
      return 0.18f;
  }
}

bool IsSquareShape(Shape shape) {
  return shape == Shape::Circle || shape == Shape::Star || shape == Shape::Coin ||
         shape == Shape::Heart || shape == Shape::Lock;
}

Pixmap BakeShape(Shape shape, int wi, int hi, float radius) {
  const ShapePad pad = ShapePadding(shape, wi, hi);
  Raster r(wi, hi, pad);
  const float w = static_cast<float>(wi), h = static_cast<float>(hi), s = std::min(w, h);
  radius = std::clamp(radius, 0.f, s / 2);
  auto box = [=](float x, float y) { return Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); };
  switch (shape) {
    case Shape::TileFrame:
      TileFrame(r, w, h, radius);
      break;
    case Shape::TileShade:
      r.Paint(
          0, 0, w, h, [=](float x, float y) { return 0.5f * box(x, y); }, Rgb{0.07f, 0.07f, 0.13f});
      break;
    case Shape::TraySlot:
      TraySlot(r, w, h, radius);
      break;
    case Shape::Tray:
      Tray(r, w, h, radius);
      break;
    case Shape::RoundRect:
      r.Paint(0, 0, w, h, box, Rgb{1, 1, 1});
      break;
    case Shape::RoundRectShadow: {
      const float blur = std::clamp(0.05f * s, 4.f, 48.f);
      DropShadow(r, w, h, radius, 0.45f * blur, blur, 0.30f);
      r.Paint(0, 0, w, h, box, Rgb{1, 1, 1});
      break;
    }
    case Shape::Circle:
      PaintUnit(
          r, w, h, [](float x, float y) { return SdDisc(x, y, 1); },
          [](float, float) {
            return Rgb{1, 1, 1};
          });
      break;
    case Shape::Star:
      PaintUnit(r, w, h, SdStarInBox, [](float, float y) {
        return UnitGradient(y, {1, 1, 1}, {0.86f, 0.86f, 0.86f});
      });
      break;
    case Shape::Pill:
      Pill(r, w, h);
      break;
    case Shape::Coin:
      Coin(r, w, h);
      break;
    case Shape::Heart:
      PaintUnit(
          r, w, h, [](float x, float y) { return SdHeart(x / 1.6f, (y + 0.883f) / 1.6f) * 1.6f; },
          [](float, float y) {
            return UnitGradient(y, {1, 1, 1}, {0.86f, 0.86f, 0.86f});
          });
      break;
    case Shape::Ring: {
      const float stroke = std::max(2.f, 0.045f * s);
      r.Paint(
          0, 0, w, h,
          [=](float x, float y) {
            return Cover(std::fabs(SdRoundBox(x, y, 0, 0, w, h, radius) + stroke / 2) - stroke / 2);
          },
          Rgb{1, 1, 1});
      break;
    }
    case Shape::Lock:
      PaintUnit(r, w, h, SdLock, [](float, float y) {
        return UnitGradient(y, {1, 1, 1}, {0.88f, 0.88f, 0.88f});
      });
      break;
    case Shape::Count:
      break;
  }
  return r.ToPixmap();
}

}  // namespace kelvo::sdl
