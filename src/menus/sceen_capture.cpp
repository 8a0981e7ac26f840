/*
 * Builds a path from the scene, screen width and theme, creates its folder and hands it to the
 * screenshot service.
 */
#include "menus/sceen_capture.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/services/screenshot.h"
#include "state/game_manager.h"

namespace kelvo {

std::string SceenCapture::FileName() const {
  const UIColor theme = GameManager::Instance ? GameManager::Instance->uiColor : UIColor::Purple;
  return "Assets/ScreenShots/" + engine().activeSceneName() + "_" +
         std::to_string(engine().screenWidth()) + "_" + ToString(theme) + ".png";
}

void SceenCapture::Capture() {
  LogWarning("ScreenCapture");
  const std::string file = FileName();
  std::error_code ec;
  // The error code overload reports failure without throwing, and the screenshot is attempted
  // either way.
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  TakeScreenshot(engine(), file);
}

}  // namespace kelvo
