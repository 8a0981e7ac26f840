#include "platform/render/pixmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace kelvo::sdl {
namespace {

// Four channels filtered at once (GCC and Clang vectors: SSE on desktops, NEON on phones).
typedef float F4 __attribute__((vector_size(16)));

// For each destination pixel along one axis, the run of source pixels it draws from and their
// weights (summing to 1), padded with zero weights to the same number of taps per pixel.
struct AxisTaps {
  int taps = 1;
  std::vector<int> first;
  std::vector<float> weights;  // first.size() * taps
};

AxisTaps MakeTaps(int srcLen, int dstLen) {
  AxisTaps t;
  const float scale = static_cast<float>(srcLen) / dstLen;
  std::vector<std::vector<float>> runs(dstLen);
  t.first.resize(dstLen);
  for (int i = 0; i < dstLen; ++i) {
    if (scale >= 1) {
      // Shrinking: the average over the pixel's footprint.
      const float a = i * scale, b = a + scale;
      t.first[i] = static_cast<int>(a);
      for (int j = t.first[i]; j < srcLen && j < b; ++j)
        runs[i].push_back(std::min(b, j + 1.f) - std::max(a, static_cast<float>(j)));
    } else {
      // Growing: bilinear, held at the edges.
      const float p = (i + 0.5f) * scale - 0.5f;
      const int j0 = static_cast<int>(std::floor(p));
      const float f = p - j0;
      if (j0 < 0 || j0 + 1 >= srcLen) {
        t.first[i] = std::clamp(j0 < 0 ? 0 : j0, 0, srcLen - 1);
        runs[i] = {1};
      } else {
        t.first[i] = j0;
        runs[i] = {1 - f, f};
      }
    }
    t.taps = std::max(t.taps, static_cast<int>(runs[i].size()));
  }
  t.weights.assign(static_cast<std::size_t>(dstLen) * t.taps, 0.f);
  for (int i = 0; i < dstLen; ++i) {
    float sum = 0;
    for (float w : runs[i]) sum += w;
    float* wt = &t.weights[static_cast<std::size_t>(i) * t.taps];
    for (std::size_t k = 0; k < runs[i].size(); ++k) wt[k] = runs[i][k] / sum;
    // Padding taps must still read inside the row: near the end, start earlier and move the
    // weights along.
    const int shift = t.first[i] + t.taps - srcLen;
    if (shift > 0) {
      for (int k = t.taps - 1; k >= 0; --k) wt[k] = k >= shift ? wt[k - shift] : 0.f;
      t.first[i] -= shift;
    }
  }
  return t;
}

std::uint8_t To8(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f);
}

}  // namespace

void Tint(Pixmap& p, Rgba8 tint) {
  if (tint == kWhite) return;
  const std::uint32_t tr = tint >> 24, tg = (tint >> 16) & 0xff, tb = (tint >> 8) & 0xff,
                      ta = tint & 0xff;
  for (auto& px : p.argb) {
    const std::uint32_t a = (((px >> 24) * ta) + 127) / 255;
    const std::uint32_t r = ((((px >> 16) & 0xff) * tr) + 127) / 255;
    const std::uint32_t g = ((((px >> 8) & 0xff) * tg) + 127) / 255;
    const std::uint32_t b = (((px & 0xff) * tb) + 127) / 255;
    px = (a << 24) | (r << 16) | (g << 8) | b;
  }
}

Pixmap Resample(const PixelView& src, int sx, int sy, int sw, int sh, int w, int h) {
  Pixmap out(w, h);
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return out;
  // Icons are baked by the hundred at start-up: keep the buffers and the taps between calls,
  // and filter four channels at once (premultiplied, as 4-float vectors).
  thread_local std::vector<F4> rowBuffer, midBuffer, accBuffer;
  thread_local std::unordered_map<std::uint32_t, AxisTaps> tapCache;
  auto& row = rowBuffer;
  auto& mid = midBuffer;
  auto& acc = accBuffer;
  auto taps = [](int from, int to) -> const AxisTaps& {
    const std::uint32_t key =
        (static_cast<std::uint32_t>(from) << 16) | static_cast<std::uint32_t>(to);
    auto it = tapCache.find(key);
    if (it == tapCache.end()) {
      if (tapCache.size() > 256) tapCache.clear();
      it = tapCache.emplace(key, MakeTaps(from, to)).first;
    }
    return it->second;
  };
  const AxisTaps& tx = taps(sw, w);
  const AxisTaps& ty = taps(sh, h);

  row.resize(sw);
  mid.resize(static_cast<std::size_t>(w) * sh);
  for (int y = 0; y < sh; ++y) {
    const std::uint32_t* in = src.pixels + static_cast<std::size_t>(sy + y) * src.stride + sx;
    const int rs = src.swapRB ? 0 : 16, bs = src.swapRB ? 16 : 0;
    for (int x = 0; x < sw; ++x) {
      const std::uint32_t px = in[x];
      const float a = (px >> 24) * (1 / 255.f);
      const F4 c = {static_cast<float>((px >> rs) & 0xff), static_cast<float>((px >> 8) & 0xff),
                    static_cast<float>((px >> bs) & 0xff), 1.f};
      row[x] = c * a;
    }
    F4* o = &mid[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) {
      const float* wt = &tx.weights[static_cast<std::size_t>(x) * tx.taps];
      const F4* r = &row[tx.first[x]];
      F4 sum = {0, 0, 0, 0};
      for (int k = 0; k < tx.taps; ++k) sum += r[k] * wt[k];
      o[x] = sum;
    }
  }
  acc.resize(w);
  for (int y = 0; y < h; ++y) {
    std::fill(acc.begin(), acc.end(), F4{0, 0, 0, 0});
    for (int k = 0; k < ty.taps; ++k) {
      const float wt = ty.weights[static_cast<std::size_t>(y) * ty.taps + k];
      if (wt == 0) continue;
      const F4* m = &mid[static_cast<std::size_t>(ty.first[y] + k) * w];
      for (int x = 0; x < w; ++x) acc[x] += m[x] * wt;
    }
    std::uint32_t* orow = &out.argb[static_cast<std::size_t>(y) * w];
    for (int x = 0; x < w; ++x) {
      const F4 c = acc[x];
      if (c[3] <= 0.5f / 255) continue;
      const F4 v = c * (1 / c[3]);
      orow[x] = (static_cast<std::uint32_t>(To8(c[3] * 255)) << 24) |
                (static_cast<std::uint32_t>(To8(v[0])) << 16) |
                (static_cast<std::uint32_t>(To8(v[1])) << 8) | To8(v[2]);
    }
  }
  return out;
}

void ApplyRadialMask(Pixmap& p, float cx, float cy, float amount) {
  if (amount >= 1) return;
  constexpr float kTurn = 2 * std::numbers::pi_v<float>;
  const float end = std::max(amount, 0.f) * kTurn;
  // Distance from a point at angle theta (clockwise from 12 o'clock), radius r, to the ray
  // at angle phi.
  auto rayDist = [](float r, float theta, float phi) {
    float d = std::fabs(theta - phi);
    d = std::min(d, kTurn - d);
    return d < std::numbers::pi_v<float> / 2 ? r * std::sin(d) : r;
  };
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      std::uint32_t& px = p.At(x, y);
      if ((px >> 24) == 0) continue;
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      float theta = std::atan2(dx, -dy);  // 0 at 12 o'clock, growing clockwise (y down)
      if (theta < 0) theta += kTurn;
      const float edge = std::min(rayDist(r, theta, 0), rayDist(r, theta, end));
      const float signedDist = theta <= end ? edge : -edge;
      const float cover = std::clamp(0.5f + signedDist, 0.f, 1.f);
      const auto a = static_cast<std::uint32_t>((px >> 24) * cover + 0.5f);
      px = (a << 24) | (px & 0xffffff);
    }
  }
}

IRect OpaqueCore(const Pixmap& p, int cx, int cy) {
  auto opaque = [&](int x, int y) { return (p.At(x, y) >> 24) == 255; };
  if (cx < 0 || cy < 0 || cx >= p.width || cy >= p.height || !opaque(cx, cy)) return {};
  // The opaque runs through the centre bound the rectangle; shrink it from all sides until
  // its border is opaque (a rounded rectangle ends up inset by about 0.3 of its radius).
  int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
  while (x0 > 0 && opaque(x0 - 1, cy)) --x0;
  while (x1 + 1 < p.width && opaque(x1 + 1, cy)) ++x1;
  while (y0 > 0 && opaque(cx, y0 - 1)) --y0;
  while (y1 + 1 < p.height && opaque(cx, y1 + 1)) ++y1;
  auto borderOpaque = [&] {
    for (int x = x0; x <= x1; ++x)
      if (!opaque(x, y0) || !opaque(x, y1)) return false;
    for (int y = y0; y <= y1; ++y)
      if (!opaque(x0, y) || !opaque(x1, y)) return false;
    return true;
  };
  while (x0 < x1 && y0 < y1 && !borderOpaque()) {
    if (x0 < cx) ++x0;
    if (x1 > cx) --x1;
    if (y0 < cy) ++y0;
    if (y1 > cy) --y1;
  }
  constexpr int kUseful = 12;
  if (x1 - x0 + 1 < kUseful || y1 - y0 + 1 < kUseful) return {};
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (!opaque(x, y)) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void CompositeOver(Pixmap& dst, const Pixmap& src, int ox, int oy) {
  const int x0 = std::max(0, ox), y0 = std::max(0, oy);
  const int x1 = std::min(dst.width, ox + src.width), y1 = std::min(dst.height, oy + src.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t s = src.At(x - ox, y - oy);
      const std::uint32_t sa = s >> 24;
      if (sa == 0) continue;
      std::uint32_t& d = dst.At(x, y);
      const std::uint32_t da = d >> 24;
      if (sa == 255 || da == 0) {
        d = s;
        continue;
      }
      const float fs = sa / 255.f, fd = da / 255.f * (1 - fs), fa = fs + fd;
      auto mix = [&](int shift) {
        const float c = (((s >> shift) & 0xff) * fs + ((d >> shift) & 0xff) * fd) / fa;
        return static_cast<std::uint32_t>(To8(c)) << shift;
      };
      d = (static_cast<std::uint32_t>(To8(fa * 255)) << 24) | mix(16) | mix(8) | mix(0);
    }
  }
}

}  // namespace kelvo::sdl
