// Kelvo: the desktop game window (or, for developers, the same game headless).
#include <iostream>
#include <string_view>

#include "app/game_app.h"
#include "app/game_options.h"
#include "platform/services/notifications_systemd.h"

int main(int argc, char** argv) {
  // A reminder's timer runs "kelvo --reminder TITLE BODY ICON" while the game is closed.
  if (argc == 5 && std::string_view(argv[1]) == "--reminder")
    return kelvo::ShowReminderNotification(argv[2], argv[3], argv[4], 3600,
                                           kelvo::StartThisProgramAgain);
  kelvo::SetGameIdentity();
  const auto options = kelvo::ParseGameArgs({argv + 1, argv + argc});
  if (!options) {
    std::cerr << "kelvo: " << options.Error() << "\n" << kelvo::GameUsage();
    return 2;
  }
  if (options->help) {
    std::cout << kelvo::GameUsage();
    return 0;
  }
  return kelvo::RunGame(*options);
}
