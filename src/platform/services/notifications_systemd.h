#pragma once
// Reminders on a Linux desktop. The game is usually closed when a reminder is due, so each
// one is a persistent systemd user timer whose service runs the game's own "--reminder" mode
// (a freedesktop notification whose action starts the game). Without a systemd user session
// the schedule is kept in a file instead, and the log says so.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/notifications.h"

namespace kelvo {

struct SystemdReminderOptions {
  std::string unitDir;       // user units; default $XDG_CONFIG_HOME/systemd/user
  std::string runtimeDir;    // default $XDG_RUNTIME_DIR; a user session has systemd/private
  std::string fallbackFile;  // the schedule when there is no user session
  std::string execPath;      // the game binary; default this process's executable
  std::string iconName;      // the installed icon shown with every reminder
  std::string unitPrefix = "kelvo-reminder";
  // Runs one systemctl command line (no shell); returns its exit status. Default: spawns it.
  std::function<int(const std::vector<std::string>&)> run;
  NotificationClock clock;
};

std::unique_ptr<NotificationBackend> MakeSystemdNotifications(SystemdReminderOptions options);

// One argument of an ExecStart= line, quoted so that systemd passes it through unchanged.
std::string QuoteSystemdArgument(const std::string& argument);

// The --reminder mode: shows one notification through the session bus and waits until it is
// closed (or `timeoutSeconds` pass); when the player activates it, `launch` runs. Returns 0
// when the notification was shown.
// What a reminder's action runs: this program again, as a fresh start of the game.
void StartThisProgramAgain();

int ShowReminderNotification(const std::string& title, const std::string& body,
                             const std::string& icon, int timeoutSeconds,
                             const std::function<void()>& launch);

}  // namespace kelvo
