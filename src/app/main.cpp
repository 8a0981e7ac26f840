// Kelvo: the desktop game window (or, for developers, the same game headless).
#include <iostream>

#include "app/game_options.h"

int main(int argc, char** argv) {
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
