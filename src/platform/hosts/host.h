#pragma once
// Where the engine runs: a desktop window (SDL2, accelerated renderer, real audio) or
// headless (no devices; the clock advances one fixed step per frame; frames are drawn to
// an offscreen surface only when a screenshot is asked for).
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace kelvo {

struct HostOptions {
  bool headless = true;
  int width = 1080;  // headless target / screenshot size
  int height = 1920;
  int windowWidth = 540;  // the window's size until the host has placed it on a display
  int windowHeight = 960;
  // Where the window remembers its place, size and full screen between starts (none: it
  // always opens at the largest portrait size that fits the display).
  std::string windowStateFile;
  std::string title = "Kelvo";
  std::string assetDir;  // baked assets: tiles.png (icon atlas, 16 columns of 128 px cells)
};

class Host {
 public:
  static std::unique_ptr<Host> Create(const HostOptions& options);
  virtual ~Host() = default;

  // Window: pumps input into engine.input(), steps the fixed clock with an accumulator (a
  // capped number of catch-up steps), draws, until the engine asks to quit. Headless: steps
  // until quit or maxFrames (0 = no limit).
  virtual int Run(Engine& engine, long maxFrames = 0) = 0;
  // Draws the current state of the engine and writes it as a PNG.
  virtual bool Screenshot(Engine& engine, const std::string& path) = 0;
  // The renderer in use ("software" headless).
  virtual std::string RendererName() const = 0;
  // Brings the window to the front (a second start of the game asked for it).
  virtual void Raise() {}
  // Gives the window (headless: the screen) a new size in pixels, as a player dragging its
  // corner would; the engine sees it before its next frame.
  virtual void Resize(Engine& engine, int width, int height) = 0;
};

}  // namespace kelvo
