#pragma once
// CPU-side pictures the renderer bakes before they become textures: straight-alpha
// 0xAARRGGBB pixels (SDL_PIXELFORMAT_ARGB8888), plus the few operations baking needs.
#include <cstdint>
#include <vector>

namespace kelvo::sdl {

// RGBA packed as 0xRRGGBBAA; white (0xffffffff) means "untinted".
using Rgba8 = std::uint32_t;
inline constexpr Rgba8 kWhite = 0xffffffffu;

struct IRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};

struct Pixmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;

  Pixmap() = default;
  Pixmap(int w, int h) : width(w), height(h), argb(static_cast<std::size_t>(w) * h, 0) {}
  std::uint32_t& At(int x, int y) { return argb[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};

// Read-only pixels owned elsewhere (a pixmap, a decoded image).
struct PixelView {
  const std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  int stride = 0;       // pixels from one row to the next
  bool swapRB = false;  // packed 0xAABBGGRR (how PNGs decode) instead of 0xAARRGGBB
};
inline PixelView View(const Pixmap& p) {
  return {p.argb.data(), p.width, p.height, p.width, false};
}

// Multiplies every channel by the tint (straight alpha, so colour and alpha both scale).
void Tint(Pixmap& p, Rgba8 tint);

// Resamples a region of src to w x h: an area average when shrinking (no aliasing at any
// ratio), bilinear when growing; both on premultiplied colour so transparent edges do not
// bleed dark.
Pixmap Resample(const PixelView& src, int sx, int sy, int sw, int sh, int w, int h);

// Keeps the pie that starts at 12 o'clock and runs clockwise over the given fraction of a
// turn around (cx, cy), with an antialiased edge.
void ApplyRadialMask(Pixmap& p, float cx, float cy, float amount);

// A rectangle around (cx, cy) in which every pixel is fully opaque (empty if there is no
// useful one): what a picture hides of whatever lies under it.
IRect OpaqueCore(const Pixmap& p, int cx, int cy);

// Draws src over dst at (x, y), straight alpha on both sides.
void CompositeOver(Pixmap& dst, const Pixmap& src, int x, int y);

}  // namespace kelvo::sdl
