#pragma once
// The whole game on a host: engine, scene list and the first scene. The window app, the
// bot and the end-to-end tests all start the game through this.
#include <memory>

#include "platform/core/engine.h"
#include "platform/hosts/host.h"

namespace kelvo {

// Tells the platform the game's name (its folder under an install's share/, its one-instance
// socket): dataFolderName of data/settings.json, read by the build. Runs before anything looks
// for the game's files.
void SetGameIdentity();

class GameApp {
 public:
  explicit GameApp(const HostOptions& options);
  ~GameApp();

  Engine& engine() { return *engine_; }
  Host& host() { return *host_; }

  // Runs until the player quits (window) or forever/maxFrames (headless).
  int Run(long maxFrames = 0);
  // The end of a run: every component's quit and teardown, where the last saves happen. The
  // engine is gone afterwards.
  void Finish();
  // Closing the window: Finish, then leave at once. The window, the renderer and the audio
  // device are the system's to reclaim; closing them one by one cost more than the rest of
  // the quit (the audio thread alone sleeps up to a buffer's length before it can be joined).
  [[noreturn]] void ExitProcess(int status);

 private:
  std::unique_ptr<Host> host_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace kelvo
