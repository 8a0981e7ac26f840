/*
 * Records each requested address in a process-wide list and the log, and hands it to SDL only
 * while the system browser is enabled; an address that fails to open stays listed.
 */
#include "platform/services/browser.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace kelvo {
namespace {
bool live = false;
std::vector<std::string>& Opened() {
  static std::vector<std::string> urls;
  return urls;
}
}  // namespace

void EnableSystemBrowser(bool on) {
  live = on;
}
const std::vector<std::string>& OpenedUrls() {
  return Opened();
}

void OpenUrl(const std::string& url) {
  Opened().push_back(url);
  Log("Open " + url);
  if (live && SDL_OpenURL(url.c_str()) != 0)
    LogWarning(std::string("cannot open ") + url + ": " + SDL_GetError());
}

}  // namespace kelvo
