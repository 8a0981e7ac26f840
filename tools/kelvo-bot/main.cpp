// kelvo-bot: plays levels headless through the real game. See the README for options.
#include <iostream>

#include "bot.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = kelvo::ParseBotArgs(args, error);
  if (!options) {
    std::cerr
        << "kelvo-bot: " << error << "\n"
        << "usage: kelvo-bot [--level N] [--seed S] [--plays K] [--trace] [--script ACTIONS]\n"
        << "                 [--pace SECONDS] [--screenshot FILE.png] [--data DIR]\n"
        << "                 [--size WIDTHxHEIGHT]\n"
        << "                 [--coins N] [--referred N] [--unlocked N] [--max-actions N]\n"
        << "                 [--hints risky|always|never] [--ad-fail]\n"
        << "                 [--server URL] [--ca FILE] [--services DIR]\n"
        << "                 [--services-fail signin|open|commit]\n"
        << "actions: tap:TILE wait:SECONDS hint undo shuffle quick tryagain skip restart next home "
           "back press:NAME shot:FILE watchad closead online open:PANEL\n";
    return 2;
  }
  kelvo::Bot bot(*options, std::cout);
  return bot.Run();
}
