#pragma once
// Screenshots asked for by game code: the host that draws installs the handler.
#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace kelvo {

using ScreenshotHandler = std::function<bool(Engine&, const std::string& path)>;
// Pass {} to remove it.
void SetScreenshotHandler(ScreenshotHandler handler);
// False when no handler is installed or the file could not be written.
bool TakeScreenshot(Engine& engine, const std::string& path);

}  // namespace kelvo
