/*
 * Renders engine frames into a memory surface and reads them back. The constructor builds surface,
 * software renderer and drawer in that order, each needing the one before, and stops at the first
 * failure, which ok() then reports. Draw must run before SavePng or PixelAt have a frame to read.
 */
#include "platform/render/sdl_offscreen.h"

#include "platform/core/log.h"
#include "platform/services/image.h"

namespace kelvo::sdl {

OffscreenTarget::OffscreenTarget(int width, int height, std::string assetDir)
    : assetDir_(std::move(assetDir)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) {
    LogWarning(std::string("offscreen surface failed: ") + SDL_GetError());
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_ == nullptr) {
    LogWarning(std::string("software renderer failed: ") + SDL_GetError());
    return;
  }
  drawer_ = std::make_unique<SdlRenderer>(renderer_, assetDir_);
  // A frame here is a one-off (a screenshot), so every picture is baked exactly.
  drawer_->SetExact(true);
}

OffscreenTarget::~OffscreenTarget() {
  drawer_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenTarget::Draw(Engine& engine) {
  if (!ok() || engine.screenWidth() != surface_->w || engine.screenHeight() != surface_->h)
    return false;
  drawer_->Draw(engine);
  // SDL may batch draw commands; this makes them land in the surface before its pixels are read
  // directly.
  SDL_RenderFlush(renderer_);
  return true;
}

bool OffscreenTarget::SavePng(const std::string& path) const {
  if (!ok()) return false;
  Bitmap frame(surface_->w, surface_->h);
  // RGBA32 means the bytes R, G, B, A in memory whatever the machine's byte order, packed here
  // with no gap between rows.
  if (SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels,
                        surface_->pitch, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(),
                        surface_->w * 4) != 0) {
    LogWarning("screenshot not written: " + path + ": " + SDL_GetError());
    return false;
  }
  // Qualified, because the plain name would find this member function instead.
  auto saved = kelvo::SavePng(frame, path);
  if (!saved) LogWarning("screenshot not written: " + saved.Error());
  return saved.IsOk();
}

std::string OffscreenTarget::RendererName() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
  return info.name;
}

std::uint32_t OffscreenTarget::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  // The pitch counts bytes, so the row is found on a byte pointer before reading 32-bit pixels.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace kelvo::sdl
