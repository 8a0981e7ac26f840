// The platform services whose desktop form the browser cannot have, in their browser form:
// no Secret Service (credentials stay in the saved files, as on a desktop without one), one
// tab needs no one-instance socket, reminders need a push service the game does not have, fonts
// are files shipped with the page, and share and clipboard go through the page.
#include <emscripten.h>

#include <filesystem>
#include <map>

#include "platform/core/log.h"
#include "platform/render/sdl_fonts.h"
#include "platform/services/deep_links.h"
#include "platform/services/notifications_systemd.h"
#include "platform/services/secrets.h"
#include "platform/services/single_instance.h"

namespace kelvo {

std::unique_ptr<SecretStore> SecretStore::OpenDesktop() {
  return nullptr;
}

void SingleInstance::Release() {}
std::string SingleInstance::DefaultPath() {
  return {};
}
bool SingleInstance::Claim(const std::string&) {
  return true;
}
bool SingleInstance::Forward(const std::string&, const std::string&) {
  return false;
}
std::vector<std::string> SingleInstance::Poll() {
  return {};
}

// A page cannot wake itself while it is closed: nothing is scheduled, and the game offers no
// reminder (an unavailable backend), so nothing waits for one.
std::unique_ptr<NotificationBackend> MakeSystemdNotifications(SystemdReminderOptions options) {
  Log("Reminders: none in the browser (no push service)");
  return MakeRecordingNotifications(std::move(options.clock), /*available=*/false);
}
std::string QuoteSystemdArgument(const std::string& argument) {
  return argument;
}
void StartThisProgramAgain() {}
int ShowReminderNotification(const std::string&, const std::string&, const std::string&, int,
                             const std::function<void()>&) {
  return 1;
}

namespace sdl {

// The page ships its fonts as FAMILY.ttf in one folder; a family it lacks falls back to the
// letters font, as fontconfig's nearest match does on the desktop.
const FontFile& FindFont(const std::string& pattern) {
  static std::map<std::string, FontFile> found;
  auto it = found.find(pattern);
  if (it != found.end()) return it->second;
  static const std::filesystem::path folder = "/game/fonts";
  FontFile font;
  font.family = pattern.substr(0, pattern.find(':'));
  const std::filesystem::path file = folder / (font.family + ".ttf");
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    font.path = file.string();
    font.exact = true;
  } else if (std::filesystem::is_regular_file(folder / "Quicksand.ttf", ec)) {
    font.path = (folder / "Quicksand.ttf").string();
    font.family = "Quicksand";
  }
  return found.emplace(pattern, font).first->second;
}

}  // namespace sdl

namespace {

// clang-format off
EM_JS(void, WriteSystemClipboard, (const char* text), {
  const value = UTF8ToString(text);
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(value).catch(function(e) { console.warn("clipboard: " + e); });
});
// clang-format on

// The Web Share sheet where the browser has one; the clipboard otherwise.
// clang-format off
EM_JS(void, ShareWithPage, (const char* subject, const char* text), {
  const data = {title : UTF8ToString(subject), text : UTF8ToString(text)};
  if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
    navigator.share(data).catch(function(e) { console.warn("share: " + e); });
  } else if (navigator.clipboard && navigator.clipboard.writeText) {
    navigator.clipboard.writeText(data.text).catch(
        function(e) { console.warn("clipboard: " + e); });
  }
});
// clang-format on

}  // namespace

// A page may write the clipboard but reads it only with the player's leave, in a promise: a
// paste gets what this game copied last.
void UseSystemClipboard(Clipboard& clipboard) {
  clipboard.UseSystem({[](const std::string& text) { WriteSystemClipboard(text.c_str()); },
                       [&clipboard] { return clipboard.lastSet(); }});
}

// The game's toast says the text was copied, so it is in the game's clipboard as well.
void ShareText(Clipboard& clipboard, const std::string& subject, const std::string& text) {
  Log("Share: " + subject);
  clipboard.SetText(text);
  ShareWithPage(subject.c_str(), text.c_str());
}

}  // namespace kelvo
