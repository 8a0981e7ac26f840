#include "menus/menu_actions.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/screenshot.h"
#include "state/game_manager.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {

namespace {
void Play(Engine& engine) {
  if (Progress* progress = engine.Service<Progress>()) progress->Play();
}

void Quit(Engine&) {
  if (GameManager::Instance) GameManager::Instance->QuitGame();
}

void Rate(Engine&) {
  if (GameManager::Instance) GameManager::Instance->RateApp();
}

void Share(Engine&) {
  if (GameManager::Instance) GameManager::Instance->ShareApp();
}

void SkipTutorial(Engine&) {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(PanelType::Tutorial);
}

void Screenshot(Engine& e) {
  LogWarning("ScreenCapture");
  const std::string file = ScreenshotFileName(e);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  TakeScreenshot(e, file);
}

constexpr ButtonAction kActions[] = {
    {"play", Play},
    {"quit", Quit, false},
    {"rate", Rate},
    {"share", Share},
    {"skipTutorial", SkipTutorial, false},
    {"screenshot", Screenshot, false},
};
}  // namespace

std::span<const ButtonAction> MenuActions() {
  return kActions;
}

std::string ScreenshotFileName(const Engine& engine) {
  const PlayerSettings* settings = engine.Service<PlayerSettings>();
  const UIColor theme = settings ? settings->uiColor : UIColor::Purple;
  return "Assets/ScreenShots/" + engine.activeSceneName() + "_" +
         std::to_string(engine.screenWidth()) + "_" + ToString(theme) + ".png";
}

}  // namespace kelvo
