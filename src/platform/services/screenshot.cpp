/*
 * Passes screenshot requests to one process-wide handler, kept in a function-local static so that
 * it exists before first use.
 */
#include "platform/services/screenshot.h"

namespace kelvo {

namespace {
ScreenshotHandler& Handler() {
  static ScreenshotHandler handler;
  return handler;
}
}  // namespace

void SetScreenshotHandler(ScreenshotHandler handler) {
  Handler() = std::move(handler);
}

bool TakeScreenshot(Engine& engine, const std::string& path) {
  return Handler() ? Handler()(engine, path) : false;
}

}  // namespace kelvo
