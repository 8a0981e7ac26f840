#include "platform/services/deep_links.h"

#include <SDL.h>

#include "platform/core/clipboard.h"
#include "platform/core/log.h"

namespace kelvo {
namespace {
std::string& Launch() {
  static std::string url;
  return url;
}
std::string& Shared() {
  static std::string text;
  return text;
}
bool clipboard = false;
// A text field's paste reads what a share put there, or the system's clipboard.
const bool readerInstalled = (SetClipboardReader([] { return ClipboardText(); }), true);
}  // namespace

void DeepLinks::SetLaunchLink(std::string url) {
  Launch() = std::move(url);
}
const std::string& DeepLinks::LaunchLink() {
  return Launch();
}
Event<std::string>& DeepLinks::Activated() {
  static Event<std::string> event;
  return event;
}

void EnableSystemClipboard(bool on) {
  clipboard = on;
}
const std::string& LastSharedText() {
  return Shared();
}

void CopyToClipboard(const std::string& text) {
  Shared() = text;
  if (clipboard && SDL_SetClipboardText(text.c_str()) != 0)
    LogWarning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
}

std::string ClipboardText() {
  if (!clipboard) return Shared();
  char* text = SDL_GetClipboardText();  // "" when it holds no text
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

void ShareText(const std::string& subject, const std::string& text) {
  Log("Share: " + subject);
  CopyToClipboard(text);
}

}  // namespace kelvo
