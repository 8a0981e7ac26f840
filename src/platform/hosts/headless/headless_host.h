#pragma once
// The host with no devices: no window, no audio device, a clock that advances one fixed
// step per frame. Frames are drawn, with SDL's software renderer into an offscreen RGBA
// surface, only when asked for.
#include <cstdint>
#include <memory>

#include "platform/hosts/host.h"

namespace kelvo {
namespace sdl {
class OffscreenTarget;
}

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(const HostOptions& options);
  ~HeadlessHost() override;

  int Run(Engine& engine, long maxFrames = 0) override;
  // Sets the engine's screen size to the options' width x height, draws and saves a PNG.
  bool Screenshot(Engine& engine, const std::string& path) override;
  std::string RendererName() const override;
  void Resize(Engine& engine, int width, int height) override;

  // Draws one frame offscreen without saving it (benchmarks, checks of the pixels).
  bool Draw(Engine& engine);
  // Pixel (x, y) of the last frame drawn, as 0xAARRGGBB (0 outside).
  std::uint32_t PixelAt(int x, int y) const;
  // Draws that later opaque draws hide are skipped (on by default); off draws everything,
  // which must give the same pixels.
  void SetOcclusion(bool on);

 private:
  HostOptions options_;
  std::unique_ptr<sdl::OffscreenTarget> target_;
};

}  // namespace kelvo
