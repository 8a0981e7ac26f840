/*
 * Runs the game in a browser page by wrapping the SDL host and letting the page drive its frames.
 * Run keeps the engine in engine_, registers the visibility callback, starts the clock and hands
 * FrameCallback to Emscripten. Both callbacks get the host as a bare pointer and reach the engine
 * through engine_, so host and engine must live as long as the callbacks can fire.
 */
#include "platform/hosts/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/core/log.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/sdl/sdl_host.h"
#include "platform/hosts/web/web_storage.h"
#include "platform/render/sdl_offscreen.h"

namespace kelvo {

std::unique_ptr<Host> Host::Create(const HostOptions& options) {
  if (options.headless) return std::make_unique<HeadlessHost>(options);
  return WebHost::Open(options);
}

std::unique_ptr<WebHost> WebHost::Open(const HostOptions& options) {
  auto window = sdl::SdlHost::Open(options);
  if (!window) return nullptr;
  return std::unique_ptr<WebHost>(new WebHost(std::move(window)));
}

WebHost::WebHost(std::unique_ptr<sdl::SdlHost> window) : window_(std::move(window)) {}

WebHost::~WebHost() = default;

std::string WebHost::RendererName() const {
  return window_->RendererName();
}

bool WebHost::Screenshot(Engine& engine, const std::string& path) {
  return window_->Screenshot(engine, path);
}

void WebHost::Resize(Engine& engine, int width, int height) {
  window_->Resize(engine, width, height);
}

void WebHost::SetHidden(bool hidden) {
  // Without an engine, before Run, there is nothing to pause.
  if (!engine_) return;
  window_->SetBackground(*engine_, hidden);
  // The tab may never come back: what the pause saved goes to storage now.
  WebStorage::PersistNow();
}

void WebHost::FrameCallback(void* self) {
  auto* host = static_cast<WebHost*>(self);
  Engine& engine = *host->engine_;
  // False means that the engine asked to quit: it is told once, and cancelling the loop stops
  // further frames.
  if (!host->window_->Frame(engine)) {
    engine.NotifyQuit();
    emscripten_cancel_main_loop();
  }
}

int WebHost::Run(Engine& engine, long /*maxFrames*/) {
  engine_ = &engine;
  emscripten_set_visibilitychange_callback(
      this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<WebHost*>(self)->SetHidden(e->hidden != 0);
        return EM_FALSE;
      });
  window_->Start(engine);
  Log("Renderer: " + RendererName());
  // A rate of 0 follows the browser's animation frames; true makes this call never return to its
  // caller.
  emscripten_set_main_loop_arg(&WebHost::FrameCallback, this, 0, true);
  return 0;  // not reached
}

}  // namespace kelvo
