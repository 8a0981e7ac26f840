#pragma once
// The game's command line, for developers and the install check; a player starts it bare.
//   kelvo [--headless] [--frames N] [--screenshot FILE.png] [LINK]
#include <string>
#include <vector>

#include "platform/core/result.h"

namespace kelvo {

struct GameOptions {
  bool headless = false;   // no window and no audio device; one fixed step per frame
  long frames = 0;         // stop after this many frames (0: until the player quits)
  std::string screenshot;  // PNG of the last frame, written before the game exits
  bool help = false;
  std::string link;  // a link that opened the game (kelvo://... or the https referral link)
};

// The help text, made from the same table that reads the arguments.
std::string GameUsage();

// The options, or why the arguments make no sense.
Result<GameOptions> ParseGameArgs(const std::vector<std::string>& args);

// Runs the game as asked; the exit status of the program.
int RunGame(const GameOptions& options);

}  // namespace kelvo
