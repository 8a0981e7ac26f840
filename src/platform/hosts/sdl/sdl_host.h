#pragma once
// The desktop (and Android) host: a resizable portrait window with an accelerated, vsynced
// renderer, mouse, touch and keys fed into the engine's input, and a fixed-step clock.
#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/hosts/host.h"
#include "platform/hosts/window_fit.h"
#include "platform/render/sdl_renderer.h"

namespace kelvo::sdl {

class OffscreenTarget;

class SdlHost : public Host {
 public:
  // Null (and a log line) when the window or its renderer cannot be made.
  static std::unique_ptr<SdlHost> Open(const HostOptions& options);
  ~SdlHost() override;

  int Run(Engine& engine, long maxFrames = 0) override;
  // Draws offscreen at the options' width x height, like the headless host.
  bool Screenshot(Engine& engine, const std::string& path) override;
  std::string RendererName() const override;
  void Raise() override;
  void Resize(Engine& engine, int width, int height) override;

  // The loop of Run in single passes, for a host whose frames the system calls (the browser's
  // animation frames): Start once, then Frame for each; Frame is false once the engine asks to
  // quit.
  void Start(Engine& engine);
  bool Frame(Engine& engine);
  // The app went to the background (hidden, minimised) or came back: nothing is drawn while
  // away, and the engine pauses.
  void SetBackground(Engine& engine, bool away);

 private:
  explicit SdlHost(const HostOptions& options) : options_(options) {}
  void HandleEvent(Engine& engine, const SDL_Event& e);
  void SetPaused(Engine& engine, bool paused);
  void UpdateScreenSize(Engine& engine);
  // Opens on the display's work area or where the player left it (see window_fit.h).
  void PlaceWindow(const std::optional<WindowState>& remembered,
                   const std::vector<WindowRect>& areas);
  void ToggleFullscreen();
  void RememberWindow();
  Vec2 WindowToPixels(float x, float y) const;

  HostOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> drawer_;
  std::unique_ptr<OffscreenTarget> offscreen_;
  bool vsync_ = false;
  bool paused_ = false;
  bool minimised_ = false;
  bool redraw_ = true;  // draw the next frame even if it repeats the last
  bool videoStarted_ = false;
  // The one finger that acts as the pointer; other fingers are ignored until it lifts.
  bool touching_ = false;
  SDL_FingerID finger_ = 0;
  int outputW_ = 0, outputH_ = 0;
  Uint64 keepNormalUntil_ = 0;  // ticks: size events before it are the full screen's
  WindowRect normal_;  // the window's place and size while it is neither full screen nor maximised
  double last_ = 0, lag_ = 0;  // the fixed clock's accumulator
};

}  // namespace kelvo::sdl
