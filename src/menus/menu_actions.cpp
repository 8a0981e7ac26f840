/*
 * Ties the action names used by button templates to the functions that carry them out. MenuActions
 * gives out the table, and each function looks up the service it needs at the moment of the click,
 * so an action whose service is absent does nothing or falls back. RateGame and ShareGame can also
 * be called directly.
 */
#include "menus/menu_actions.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/browser.h"
#include "platform/services/deep_links.h"
#include "platform/services/screenshot.h"
#include "state/build_settings.h"
#include "state/game_events.h"
#include "state/online_account.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/toast.h"

namespace kelvo {

namespace {
void Play(Engine& engine) {
  if (Progress* progress = engine.Service<Progress>()) progress->Play();
}

void Quit(Engine& engine) {
  engine.RequestQuit();
}

void SkipTutorial(Engine& engine) {
  if (GameEvents* gameEvents = engine.Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::Tutorial);
}

void Screenshot(Engine& e) {
  LogWarning("ScreenCapture");
  const std::string file = ScreenshotFileName(e);
  std::error_code ec;
  // The error code form does not throw; if the folder cannot be made, the screenshot is still
  // attempted.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  TakeScreenshot(e, file);
}

constexpr ButtonAction kActions[] = {
    {"play", Play},
    {"quit", Quit, false},
    {"rate", RateGame},
    {"share", ShareGame},
    {"skipTutorial", SkipTutorial, false},
    {"screenshot", Screenshot, false},
};
}  // namespace

// The span stays valid for the whole run, since the table is a constant with static lifetime.
std::span<const ButtonAction> MenuActions() {
  return kActions;
}

void RateGame(Engine&) {
  OpenUrl(Settings().storePageUrl);
}

void ShareGame(Engine& engine) {
  const OnlineAccount* account = engine.Service<OnlineAccount>();
  // Without an account the shared text is just the store page's address.
  const std::string text = account ? account->MenuShareText() : Settings().storePageUrl;
  ShareText(engine.clipboard(), "Hey, check out this Game!", text);
  Toast::Show(engine, "Link copied");
}

std::string ScreenshotFileName(const Engine& engine) {
  const PlayerSettings* settings = engine.Service<PlayerSettings>();
  const UIColor theme = settings ? settings->uiColor : UIColor::Purple;
  // The path is relative to the working directory. Height is not part of the name, so two shots
  // that differ only in height get the same file name.
  return "Assets/ScreenShots/" + engine.activeSceneName() + "_" +
         std::to_string(engine.screenWidth()) + "_" + ToString(theme) + ".png";
}

}  // namespace kelvo
