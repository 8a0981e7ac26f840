/*
 * Builds pictures from signed distances, negative inside a shape: a distance becomes coverage
 * through Cover, or a blurred coverage through Soft, and Raster::Paint blends the colour over what
 * the canvas holds. Layers cover one another, so the order of Paint calls decides what stays
 * visible. ToArgb turns the premultiplied floats into packed pixels.
 */
#include "platform/core/raster.h"

namespace kelvo {
namespace {

constexpr Rgb kShadow{0.10f, 0.08f, 0.16f};

}  // namespace

Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The gaussian's standard deviation is half of blur, which must not be zero. An edge point gives
// 0.5; at sd = blur about 0.02 is left.
float Soft(float sd, float blur) {
  return 0.5f * std::erfc(sd / (0.5f * blur * 1.41421356f));
}

float SdRoundBox(float px, float py, float x0, float y0, float x1, float y1, float r) {
  const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  r = std::clamp(r, 0.f, std::min(hx, hy));
  // For a 10 x 10 box with r = 2, the box's corner gives qx = qy = 2 and a distance of about 0.83:
  // outside the rounding.
  const float qx = std::fabs(px - (x0 + hx)) - hx + r, qy = std::fabs(py - (y0 + hy)) - hy + r;
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}

float SdDisc(float x, float y, float radius) {
  return std::hypot(x, y) - radius;
}

std::vector<std::uint32_t> Raster::ToArgb() const {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(w_) * h_, 0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float* p = &px_[i * 4];
    // Alpha that would round to 0 stays fully clear, which also keeps the division below away from
    // zero.
    if (p[3] <= 0.5f / 255) continue;
    auto to8 = [](float v) {
      return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255 + 0.5f);
    };
    const float inv = 1 / p[3];
    out[i] = (to8(p[3]) << 24) | (to8(p[0] * inv) << 16) | (to8(p[1] * inv) << 8) | to8(p[2] * inv);
  }
  return out;
}

void DropShadow(Raster& r, float w, float h, float radius, float offset, float blur, float alpha) {
  r.Paint(
      r.left(), r.top(), r.right(), r.bottom(),
      [=](float x, float y) {
        return alpha * Soft(SdRoundBox(x, y - offset, 0, 0, w, h, radius), blur);
      },
      kShadow);
}

void PaintRaised(Raster& r, float w, float h, float radius, const Raised& s) {
  const float o = s.outline;
  if (o > 0) {
    r.Paint(
        0, 0, w, h, [=](float x, float y) { return Cover(SdRoundBox(x, y, 0, 0, w, h, radius)); },
        s.rim);
  }
  // The lip fills everything inside the rim; the face then covers all but the bottom depth pixels.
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
          // The face moved down by hl and blurred. It is missing only near the top edge, so 1 -
          // below lights just that band.
          const float below =
              Soft(SdRoundBox(x, y - hl, o, o, w - o, faceBottom, radius - o), hl * 0.8f);
          return 0.85f * inFace * (1 - below);
        },
        Rgb{1, 1, 1});
  }
}

}  // namespace kelvo
