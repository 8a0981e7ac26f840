#pragma once
// The whole game on a host: engine, scene list and the first scene. The window app, the
// bot and the end-to-end tests all start the game through this.
#include <memory>

#include "platform/core/engine.h"
#include "platform/hosts/host.h"

namespace kelvo {

class GameApp {
 public:
  explicit GameApp(const HostOptions& options);
  ~GameApp();

  Engine& engine() { return *engine_; }
  Host& host() { return *host_; }

  // Runs until the player quits (window) or forever/maxFrames (headless).
  int Run(long maxFrames = 0);

 private:
  std::unique_ptr<Host> host_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace kelvo
