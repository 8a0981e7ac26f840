#pragma once
// An offscreen RGBA surface with SDL's software renderer: what the headless host draws
// into, and where the window host draws its screenshots. Needs no video subsystem.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/sdl_renderer.h"

namespace kelvo::sdl {

class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height, std::string assetDir);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  // Draws the engine's current state; the engine's screen size must be the target's.
  bool Draw(Engine& engine);
  // Writes the last frame drawn (atomically: a temporary file renamed into place).
  bool SavePng(const std::string& path) const;
  std::string RendererName() const;

  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  // Pixel (x, y) of the last frame as 0xAARRGGBB.
  std::uint32_t PixelAt(int x, int y) const;
  SdlRenderer* drawer() const { return drawer_.get(); }

 private:
  std::string assetDir_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
};

}  // namespace kelvo::sdl
