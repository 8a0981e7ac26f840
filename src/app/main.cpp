// Kelvo: the desktop game window (or, for developers, the same game headless).
#include <iostream>
#include <string_view>

#include "app/game_options.h"
#include "platform/services/notifications_systemd.h"

int main(int argc, char** argv) {
  // A reminder's timer runs "kelvo --reminder TITLE BODY ICON" while the game is closed.
  if (argc == 5 && std::string_view(argv[1]) == "--reminder")
    return kelvo::ShowReminderNotification(argv[2], argv[3], argv[4], 3600,
                                           kelvo::StartThisProgramAgain);
  std::string error;
  const auto options = kelvo::ParseGameArgs({argv + 1, argv + argc}, error);
  if (!options) {
    std::cerr << "kelvo: " << error << "\n" << kelvo::kGameUsage;
    return 2;
  }
  if (options->help) {
    std::cout << kelvo::kGameUsage;
    return 0;
  }
  return kelvo::RunGame(*options);
}
