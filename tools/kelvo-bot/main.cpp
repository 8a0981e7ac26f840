// kelvo-bot: plays levels headless through the real game. See the README for options.
#include <iostream>

#include "bot.h"

int main(int argc, char** argv) {
  auto options = kelvo::ParseBotArgs({argv + 1, argv + argc});
  if (!options) {
    std::cerr << "kelvo-bot: " << options.Error() << "\n" << kelvo::BotUsage();
    return 2;
  }
  if (options->help) {
    std::cout << kelvo::BotUsage();
    return 0;
  }
  kelvo::Bot bot(std::move(options).Value(), std::cout);
  return bot.Run();
}
