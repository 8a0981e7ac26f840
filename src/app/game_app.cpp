#include "app/game_app.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/scenes.h"
#include "platform/services/app_identity.h"
#include "platform/services/audio.h"
#include "platform/services/browser.h"
#include "platform/services/deep_links.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/notifications.h"
#include "platform/services/notifications_systemd.h"
#include "platform/services/screenshot.h"
#include "state/build_settings.h"
#include "state/game_config.h"
#include "state/game_shapes.h"

namespace kelvo {

void SetGameIdentity() {
  SetAppIdentity({KELVO_APP_NAME});
}

GameApp::GameApp(const HostOptions& options) {
  SetGameIdentity();
  RegisterGameShapes();
  SetDataFolderName(Settings().dataFolderName);
  HostOptions o = options;
  if (o.assetDir.empty()) o.assetDir = Config().assetDir;
  AudioDevice::Init(o.headless, /*openLater=*/!o.headless);  // the window opens it
  EnableSystemBrowser(!o.headless);
  if (!o.headless) {
    SystemdReminderOptions reminders;
    reminders.fallbackFile = DataFolderPath() + "/reminders.json";
    reminders.iconName = Settings().appPackageId;
    InstallNotificationBackend(MakeSystemdNotifications(reminders));
  }
  if (!o.headless && o.windowStateFile.empty())
    o.windowStateFile = DataFolderPath() + "/window.json";
  host_ = Host::Create(o);
  engine_ = std::make_unique<Engine>();
  if (!o.headless) UseSystemClipboard(engine_->clipboard());
  SetScreenshotHandler(
      [this](Engine& e, const std::string& path) { return host_->Screenshot(e, path); });
  engine_->SetScreenSize(o.headless ? o.width : o.windowWidth,
                         o.headless ? o.height : o.windowHeight);
  engine_->SetSceneList(BuildSceneList(Config().dataDir));
  engine_->LoadScene(0);
  engine_->ApplyPendingLoads();
}

GameApp::~GameApp() {
  Finish();
  host_.reset();
  AudioDevice::Shutdown();
}

void GameApp::Finish() {
  if (!engine_) return;
  engine_->NotifyQuit();
  SetScreenshotHandler({});
  engine_.reset();  // components may still talk to audio while they go
  // What the quit stored reaches the disk, and the next start has no journal to replay.
  CheckpointKeptFiles();
}

void GameApp::ExitProcess(int status) {
  Finish();
  // Reminder commands still queued run to their end: the reminders are part of what is kept.
  InstallNotificationBackend(nullptr);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  // _Exit runs no destructors or atexit handlers and flushes no streams, hence the flushes above.
  std::_Exit(status);
}

int GameApp::Run(long maxFrames) {
  return host_->Run(*engine_, maxFrames);
}

}  // namespace kelvo
