#pragma once
// The browser host: the desktop's SDL window on the page's canvas, driven by the browser's
// animation frames instead of a loop of its own (a page must never block). The canvas fills the
// viewport in portrait and is letterboxed on a wider screen (the page's style sizes it; SDL
// follows it, and its pixels follow the device pixel ratio). A hidden tab pauses the game as a
// phone going to the background does, and what a pause saves is copied to the browser's storage at
// once.
#include <memory>

#include "platform/hosts/host.h"

namespace kelvo {
namespace sdl {
class SdlHost;
}

class WebHost : public Host {
 public:
  // Null (and a log line) when the canvas or its renderer cannot be had.
  static std::unique_ptr<WebHost> Open(const HostOptions& options);
  ~WebHost() override;

  // Hands the loop to the browser and never returns (the page keeps the game alive).
  int Run(Engine& engine, long maxFrames = 0) override;
  bool Screenshot(Engine& engine, const std::string& path) override;
  std::string RendererName() const override;
  // The page's layout sizes the canvas; a resize asked by the game goes to SDL's window.
  void Resize(Engine& engine, int width, int height) override;

 private:
  explicit WebHost(std::unique_ptr<sdl::SdlHost> window);
  static void FrameCallback(void* self);
  void SetHidden(bool hidden);

  std::unique_ptr<sdl::SdlHost> window_;
  Engine* engine_ = nullptr;
};

}  // namespace kelvo
