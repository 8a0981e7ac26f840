/*
 * Bakes one tile picture at a requested size and tint. Bake loads the atlas on its first call,
 * resamples the cell for the index, or draws a shaded disc when the atlas has no such cell, and
 * then tints either result. The loaded surface and the view into its pixels are kept for later
 * calls and live as long as the atlas object.
 */
#include "platform/render/sdl_icons.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace kelvo::sdl {
namespace {

// A disc in a hue of its own: golden-angle steps keep neighbours apart.
Pixmap Placeholder(int index, int w, int h) {
  Pixmap p(w, h);
  const float hue = std::fmod(index * 137.508f, 360.f) / 60.f;
  const float x = 1 - std::fabs(std::fmod(hue, 2.f) - 1);
  float rgb[3] = {0, 0, 0};
  const int sector = static_cast<int>(hue);
  const int order[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
  rgb[order[sector % 6][0]] = 1, rgb[order[sector % 6][1]] = x;
  const float cx = w / 2.f, cy = h / 2.f, r = std::min(w, h) * 0.40f;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Distance from the pixel centre to the disc's edge, negative inside. The next step turns it
      // into a one-pixel ramp: -0.5 gives full cover, 0 gives half and 0.5 gives none.
      const float d = std::hypot(i + 0.5f - cx, j + 0.5f - cy) - r;
      const float a = std::clamp(0.5f - d, 0.f, 1.f);
      if (a <= 0) continue;
      const float shade = 0.55f + 0.35f * (1 - (j + 0.5f) / h);
      auto c = [&](float v) {
        return static_cast<std::uint32_t>((0.25f + 0.75f * v) * shade * 255);
      };
      p.At(i, j) = (static_cast<std::uint32_t>(a * 255 + 0.5f) << 24) | (c(rgb[0]) << 16) |
                   (c(rgb[1]) << 8) | c(rgb[2]);
    }
  }
  return p;
}

}  // namespace

// An empty directory becomes ".", otherwise the path would start at the file system root.
IconAtlas::IconAtlas(const std::string& assetDir)
    : path_((assetDir.empty() ? std::string(".") : assetDir) + "/tiles.png") {}

void IconAtlas::Load() const {
  // Set before loading, so a failure is not retried, or warned about again, on later bakes.
  tried_ = true;
  const std::string& path = path_;
  IMG_Init(IMG_INIT_PNG);
  atlas_ = IMG_Load(path.c_str());
  const Uint32 format = atlas_ ? atlas_->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  if (atlas_ && format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(atlas_, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(atlas_);
    // May be null if the conversion failed; the check below handles that like a missing file.
    atlas_ = c;
  }
  if (atlas_ == nullptr || SDL_MUSTLOCK(atlas_)) {
    if (atlas_) SDL_FreeSurface(atlas_);
    atlas_ = nullptr;
    LogWarning("icon atlas missing, drawing placeholder icons: " + path);
    return;
  }
  // SDL's pitch is in bytes while the view's stride is in pixels, four bytes each.
  view_ = {static_cast<const std::uint32_t*>(atlas_->pixels), atlas_->w, atlas_->h,
           atlas_->pitch / 4, atlas_->format->format == SDL_PIXELFORMAT_ABGR8888};
}

IconAtlas::~IconAtlas() {
  if (atlas_) SDL_FreeSurface(atlas_);
}

Pixmap IconAtlas::Bake(int index, int w, int h, Rgba8 tint) const {
  if (!tried_) Load();
  Pixmap p;
  // Zero when loading failed, since view_ keeps its empty size, so any index gets the disc. A 2048
  // x 1024 atlas has 16 * 8 = 128 cells, and index 17 starts at (128, 128).
  const int cells = (view_.width / kCell) * (view_.height / kCell);
  if (index >= 0 && index < cells) {
    const int cx = (index % kColumns) * kCell, cy = (index / kColumns) * kCell;
    p = Resample(view_, cx, cy, kCell, kCell, w, h);
  } else {
    p = Placeholder(index, w, h);
  }
  Tint(p, tint);
  return p;
}

}  // namespace kelvo::sdl
