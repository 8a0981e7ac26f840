#pragma once
// The game's command line, for developers and the install check; a player starts it bare.
//   kelvo [--headless] [--frames N] [--screenshot FILE.png] [LINK]
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

struct GameOptions {
  bool headless = false;   // no window and no audio device; one fixed step per frame
  long frames = 0;         // stop after this many frames (0: until the player quits)
  std::string screenshot;  // PNG of the last frame, written before the game exits
  bool help = false;
  std::string link;  // a link that opened the game (kelvo://... or the https referral link)
};

inline constexpr const char* kGameUsage =
    "usage: kelvo [--headless] [--frames N] [--screenshot FILE.png] [LINK]\n"
    "  LINK               a kelvo:// or https referral link; a running game takes it over\n"
    "  --headless         run without a window or sound (needs --frames)\n"
    "  --frames N         stop after N frames (60 a second)\n"
    "  --screenshot FILE  write the last frame as a PNG (1080x1920 headless)\n"
    "  KELVO_DATA=DIR     read levels, panels and palette from DIR\n"
    "  --reminder TITLE BODY ICON  show one reminder (what the reminders' timers run)\n";

// Nothing, with the reason in `error`, when the arguments make no sense.
std::optional<GameOptions> ParseGameArgs(const std::vector<std::string>& args, std::string& error);

// Runs the game as asked; the exit status of the program.
int RunGame(const GameOptions& options);

}  // namespace kelvo
