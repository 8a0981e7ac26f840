/*
 * Steps an engine without a window and draws it offscreen on request. Run only steps; Draw brings
 * the engine to the host's size and renders into target_, which Screenshot saves and PixelAt
 * reads.
 */
#include "platform/hosts/headless/headless_host.h"

#include "platform/render/sdl_offscreen.h"
#include "platform/video/video_player.h"

namespace kelvo {

HeadlessHost::HeadlessHost(const HostOptions& options)
    : options_(options),
      target_(
          std::make_unique<sdl::OffscreenTarget>(options.width, options.height, options.assetDir)) {
  // Steps here outrun the wall clock: a clip's frame waits for its decode.
  VideoPlayer::waitByDefault = true;
}

// Defined here because the header only declares OffscreenTarget, and unique_ptr needs the whole
// type to delete it.
HeadlessHost::~HeadlessHost() = default;

int HeadlessHost::Run(Engine& engine, long maxFrames) {
  // A maxFrames of zero or less means no limit, so only a quit request ends the loop.
  for (long frame = 0; !engine.quitRequested() && (maxFrames <= 0 || frame < maxFrames); ++frame)
    engine.Step();
  return 0;
}

bool HeadlessHost::Draw(Engine& engine) {
  if (engine.screenWidth() != options_.width || engine.screenHeight() != options_.height)
    engine.SetScreenSize(options_.width, options_.height);
  return target_->Draw(engine);
}

bool HeadlessHost::Screenshot(Engine& engine, const std::string& path) {
  return Draw(engine) && target_->SavePng(path);
}

void HeadlessHost::Resize(Engine& engine, int width, int height) {
  // The stored size must change too, or the next Draw would set the engine back to the old one.
  options_.width = width, options_.height = height;
  target_ = std::make_unique<sdl::OffscreenTarget>(width, height, options_.assetDir);
  engine.SetScreenSize(width, height);
}

std::string HeadlessHost::RendererName() const {
  return target_->RendererName();
}

std::uint32_t HeadlessHost::PixelAt(int x, int y) const {
  return target_->PixelAt(x, y);
}

void HeadlessHost::SetOcclusion(bool on) {
  // Without a drawer the call has no effect.
  if (target_->drawer()) target_->drawer()->SetOcclusion(on);
}

}  // namespace kelvo
