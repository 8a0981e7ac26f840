#include "platform/hosts/sdl/sdl_host.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/services/audio.h"
#include "platform/services/files.h"

namespace kelvo {

namespace sdl {
namespace {

// A slow frame runs at most this many logic steps; the rest of the lag is dropped, so the
// game slows down instead of spiralling.
constexpr int kMaxCatchUpSteps = 5;

// The frame of a window before the window manager has said how large it is: a title bar.
constexpr WindowBorders kBordersGuess{40, 0, 0, 0};

std::vector<WindowRect> WorkAreas() {
  std::vector<WindowRect> areas;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0)
      areas.push_back({r.x, r.y, r.w, r.h});
  }
  return areas;
}

std::optional<WindowState> ReadWindowState(const std::string& file) {
  if (file.empty() || !FileExists(file)) return std::nullopt;
  auto bytes = ReadWholeFile(file, 4096);
  if (!bytes) return std::nullopt;
  return ParseWindowState(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool FullscreenKey(const SDL_Keysym& k) {
  return k.sym == SDLK_F11 ||
         ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT));
}

// False means the key is not passed on; `key` is then left unset, so the caller must not read it.
bool MapKey(SDL_Keycode sym, Key& key) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      key = Key::Back;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      key = Key::Enter;
      return true;
    case SDLK_SPACE:
      key = Key::Space;
      return true;
    case SDLK_LEFT:
      key = Key::Left;
      return true;
    case SDLK_RIGHT:
      key = Key::Right;
      return true;
    case SDLK_UP:
      key = Key::Up;
      return true;
    case SDLK_DOWN:
      key = Key::Down;
      return true;
    case SDLK_TAB:
      key = (SDL_GetModState() & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
      return true;
    case SDLK_BACKSPACE:
      key = Key::Backspace;
      return true;
    case SDLK_DELETE:
      key = Key::Delete;
      return true;
    case SDLK_HOME:
      key = Key::Home;
      return true;
    case SDLK_END:
      key = Key::End;
      return true;
    case SDLK_v:
      // A plain V has to reach a text field as typed text, so only Ctrl+V counts as a key here.
      if (!(SDL_GetModState() & KMOD_CTRL)) return false;
      key = Key::Paste;
      return true;
    default:
      return false;
  }
}

// Whether OpenGL can reach a graphics device. Without one (a virtual display, a server, a VM
// without 3D) Mesa rasterises in software through an LLVM JIT that costs about 95 MiB of
// memory, where SDL's own software renderer draws the same frames for a few.
bool HasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidia0", error);
#else
  return true;
#endif
}

SDL_Renderer* CreateRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if ((asked == nullptr || *asked == '\0') && !HasGraphicsDevice()) {
    // The window's surface is then shown by X11 itself, not through another GL renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
  }
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  return r != nullptr ? r : SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(const HostOptions& options) {
  // The phone's back key arrives as a key; touches are handled as touches only.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  std::unique_ptr<SdlHost> host(new SdlHost(options));
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogWarning(std::string("no window: SDL video failed: ") + SDL_GetError());
    return nullptr;
  }
  host->videoStarted_ = true;
  const auto remembered = ReadWindowState(options.windowStateFile);
  const std::vector<WindowRect> areas = WorkAreas();
  WindowRect& r = host->normal_;
  r = areas.empty() ? WindowRect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 options.windowWidth, options.windowHeight}
                    : ChooseWindow(remembered, areas, kBordersGuess);
  host->window_ = SDL_CreateWindow(options.title.c_str(), r.x, r.y, r.w, r.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (host->window_ == nullptr) {
    LogWarning(std::string("no window: ") + SDL_GetError());
    return nullptr;
  }
  host->PlaceWindow(remembered, areas);
  host->renderer_ = CreateRenderer(host->window_);
  if (host->renderer_ == nullptr) {
    LogWarning(std::string("no renderer: ") + SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(host->renderer_, &info) == 0)
    host->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  host->drawer_ = std::make_unique<SdlRenderer>(host->renderer_, options.assetDir);
  return host;
}

void SdlHost::PlaceWindow(const std::optional<WindowState>& remembered,
                          const std::vector<WindowRect>& areas) {
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  // Shown, the window knows its frame: placed again when the guess was wrong.
  WindowBorders b;
  if (!areas.empty() &&
      SDL_GetWindowBordersSize(window_, &b.top, &b.left, &b.bottom, &b.right) == 0 &&
      b.top + b.left + b.bottom + b.right > 0 &&
      (b.top != kBordersGuess.top || b.left || b.bottom || b.right)) {
    normal_ = ChooseWindow(remembered, areas, b);
    SDL_SetWindowSize(window_, normal_.w, normal_.h);
    SDL_SetWindowPosition(window_, normal_.x, normal_.y);
  }
  if (remembered && remembered->fullscreen) ToggleFullscreen();
  Log("Window: " + std::to_string(normal_.w) + "x" + std::to_string(normal_.h) + " at " +
      std::to_string(normal_.x) + "," + std::to_string(normal_.y) +
      (remembered && remembered->fullscreen ? ", full screen" : ""));
}

void SdlHost::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (full) {
    // Back to the window the player had; the full screen's own size events still in the queue
    // are not that window.
    SDL_SetWindowSize(window_, normal_.w, normal_.h);
    SDL_SetWindowPosition(window_, normal_.x, normal_.y);
    keepNormalUntil_ = SDL_GetTicks64() + 500;
  }
  redraw_ = true;
}

void SdlHost::RememberWindow() {
  if (options_.windowStateFile.empty()) return;
  const WindowState state{normal_,
                          (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0};
  if (auto r = WriteFileAtomic(options_.windowStateFile, WindowStateText(state)); !r)
    LogWarning("the window's place is not kept: " + r.Error());
}

// The order matters: the drawer was built on renderer_ and goes while that still exists, the
// renderer goes before its window, and SDL video shuts down last.
SdlHost::~SdlHost() {
  offscreen_.reset();
  drawer_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlHost::RendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return {};
  return info.name;
}

// On a failed query or an empty size the last good size stays, so the engine never gets a zero
// width or height from here.
void SdlHost::UpdateScreenSize(Engine& engine) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  outputW_ = w, outputH_ = h;
  engine.SetScreenSize(w, h);
}

// Mouse events use window units, which are coarser than pixels on a high-DPI screen: in a window
// 540 wide with an output of 1080, x = 100 becomes 200.
Vec2 SdlHost::WindowToPixels(float x, float y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (ww <= 0 || wh <= 0) return {x, y};
  return {x * outputW_ / ww, y * outputH_ / wh};
}

// Minimising can bring both a minimise and a focus event; the engine hears only of real changes.
// This is one flag and not a count, so the first resuming event ends the pause.
void SdlHost::SetPaused(Engine& engine, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  engine.NotifyPause(paused);
}

void SdlHost::HandleEvent(Engine& engine, const SDL_Event& e) {
  Input& input = engine.input();
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      engine.RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      minimised_ = true;  // a phone takes the drawing surface away in the background
      SetPaused(engine, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      minimised_ = false;
      SetPaused(engine, false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          UpdateScreenSize(engine);
          redraw_ = true;
          [[fallthrough]];
        case SDL_WINDOWEVENT_MOVED:
          // Full screen and maximised are states of their own; what is kept is the window
          // the player returns to from them.
          if (!(SDL_GetWindowFlags(window_) &
                (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) &&
              SDL_GetTicks64() >= keepNormalUntil_) {
            SDL_GetWindowPosition(window_, &normal_.x, &normal_.y);
            SDL_GetWindowSize(window_, &normal_.w, &normal_.h);
          }
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          redraw_ = true;  // the window's contents were lost
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimised_ = true;
          SetPaused(engine, true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          minimised_ = false;
          redraw_ = true;
          SetPaused(engine, false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetPaused(engine, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPaused(engine, false);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches come as finger events; SDL's mouse copies of them would tap twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.PointerDown(
            WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else
        input.PointerUp(
            WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      input.PointerMove(
          WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_FINGERMOTION:
      if (touching_ && e.tfinger.fingerId == finger_)
        input.PointerMove({e.tfinger.x * outputW_, e.tfinger.y * outputH_});
      break;
    case SDL_FINGERDOWN:
      if (touching_) break;
      touching_ = true, finger_ = e.tfinger.fingerId;
      input.PointerDown({e.tfinger.x * outputW_, e.tfinger.y * outputH_});
      break;
    case SDL_FINGERUP:
      if (!touching_ || e.tfinger.fingerId != finger_) break;
      touching_ = false;
      input.PointerUp({e.tfinger.x * outputW_, e.tfinger.y * outputH_});
      break;
    case SDL_KEYDOWN: {
      if (FullscreenKey(e.key.keysym)) {
        if (e.key.repeat == 0) ToggleFullscreen();
        break;
      }
      Key key;
      if (!MapKey(e.key.keysym.sym, key)) break;
      // A held key repeats only while a text field has the typing (holding Backspace).
      const bool editing = input.textFocus() != 0 && key != Key::Back && key != Key::Enter &&
                           key != Key::Tab && key != Key::BackTab;
      if (e.key.repeat == 0 || editing) input.KeyDown(key);
      break;
    }
    case SDL_TEXTINPUT:
      input.TextInput(e.text.text);
      break;
    default:
      break;
  }
}

namespace {
double SecondsNow() {
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return SDL_GetPerformanceCounter() / frequency;
}
}  // namespace

void SdlHost::Start(Engine& engine) {
  UpdateScreenSize(engine);
  last_ = SecondsNow();
  lag_ = 0;
}

bool SdlHost::Frame(Engine& engine) {
  const double frameStart = SecondsNow();
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(engine, e);
  // Text input (a phone's keyboard) is asked for only while a text field has the typing.
  const bool typing = engine.input().textFocus() != 0;
  if (typing != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (typing)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  lag_ += frameStart - last_;
  last_ = frameStart;
  for (int steps = 0; lag_ >= Engine::kStep && steps < kMaxCatchUpSteps; ++steps) {
    engine.Step();
    lag_ -= Engine::kStep;
    if (engine.quitRequested()) break;
  }
  if (lag_ >= Engine::kStep) lag_ = std::fmod(lag_, static_cast<double>(Engine::kStep));
  if (engine.quitRequested()) return false;

  // A frame that shows nothing new is not drawn again (an idle screen costs next to nothing).
  const bool drawn = !minimised_ && drawer_->Draw(engine, /*onlyChanges=*/!redraw_);
  if (drawn) SDL_RenderPresent(renderer_);
  if (drawn) AudioDevice::OpenPendingDevice();  // once the window shows its first frame
  redraw_ = false;
  return true;
}

void SdlHost::SetBackground(Engine& engine, bool away) {
  minimised_ = away;
  if (!away) redraw_ = true;
  SetPaused(engine, away);
}

int SdlHost::Run(Engine& engine, long maxFrames) {
  Start(engine);
  for (long frame = 0; !engine.quitRequested() && (maxFrames <= 0 || frame < maxFrames); ++frame) {
    const double frameStart = SecondsNow();
    if (!Frame(engine)) break;
    // Paced by the clock, not by the present: a present may return at once (no vsync, or a
    // vsync that a virtual display only reports). Until the next step is due, wait for input.
    const double wait = Engine::kStep - (SecondsNow() - frameStart);
    SDL_Event e;
    if (wait > 0.001) {
      if (SDL_WaitEventTimeout(&e, static_cast<int>(wait * 1000))) HandleEvent(engine, e);
    }
  }
  RememberWindow();
  if (engine.quitRequested()) engine.NotifyQuit();
  return 0;
}

// The target is kept between calls and made anew only when its size differs.
bool SdlHost::Screenshot(Engine& engine, const std::string& path) {
  const int w = options_.width, h = options_.height;
  if (!offscreen_ || offscreen_->width() != w || offscreen_->height() != h)
    offscreen_ = std::make_unique<OffscreenTarget>(w, h, options_.assetDir);
  // The engine lays out at the screenshot's size only for this draw. The window's size is put back
  // even when drawing or saving fails, or the next window frame would use the wrong one.
  const int oldW = engine.screenWidth(), oldH = engine.screenHeight();
  engine.SetScreenSize(w, h);
  const bool ok = offscreen_->Draw(engine) && offscreen_->SavePng(path);
  engine.SetScreenSize(oldW, oldH);
  return ok;
}

void SdlHost::Resize(Engine& engine, int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  UpdateScreenSize(engine);
}

void SdlHost::Raise() {
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

}  // namespace sdl
}  // namespace kelvo
