#include "platform/render/sdl_offscreen.h"

#include <SDL_image.h>

#include <cstdio>

#include "platform/services/log.h"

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
  SDL_RenderFlush(renderer_);
  return true;
}

bool OffscreenTarget::SavePng(const std::string& path) const {
  if (!ok()) return false;
  IMG_Init(IMG_INIT_PNG);
  const std::string temp = path + ".tmp";
  if (IMG_SavePNG(surface_, temp.c_str()) != 0) {
    LogWarning("screenshot not written: " + path + ": " + IMG_GetError());
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

std::string OffscreenTarget::RendererName() const {
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return {};
  return info.name;
}

std::uint32_t OffscreenTarget::PixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace kelvo::sdl
