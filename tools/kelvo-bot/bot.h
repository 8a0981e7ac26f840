#pragma once
// Plays levels of the real game headless, through the real input path: every tap lands at
// the screen position of a tile, as a finger would. Prints one JSON object per line.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

class GameApp;

struct BotOptions {
  int level = 1;
  std::uint64_t seed = 1;
  int plays = 1;
  bool trace = false;
  std::string script;      // "tap:12,wait:0.5,..."; empty = the built-in strategy
  std::string screenshot;  // PNG of the last frame
  std::string dataDir;     // the app's private data folder for this run
  float pace = 0;          // game seconds between the strategy's actions (0 = one frame)
  int maxActions = 2000;
};

struct BotAction {
  std::string name;  // tap, wait, ...
  int tile = -1;
  float seconds = 0;
  std::string text;  // the action as written
};

// Parses a script; on a fault returns nothing and says which entry is wrong.
std::optional<std::vector<BotAction>> ParseBotScript(const std::string& script, std::string& error);
// Parses command-line arguments; on a fault returns nothing with the reason.
std::optional<BotOptions> ParseBotArgs(const std::vector<std::string>& args, std::string& error);

struct PlayResult {
  std::string outcome;  // won, lost, playing
  int taps = 0;
  int coins = 0;
  float seconds = 0;
};

class Bot {
 public:
  Bot(BotOptions options, std::ostream& out);
  ~Bot();
  // Runs every play; returns the process exit code.
  int Run();
  PlayResult Play(std::uint64_t seed);
  GameApp& app() { return *app_; }

 private:
  void StartLevel(std::uint64_t seed);
  void Perform(const BotAction& action);
  void TapTile(int tile);
  void Trace(const BotAction& action);
  int ChooseTile() const;
  PlayResult Result(std::uint64_t seed) const;

  BotOptions options_;
  std::ostream& out_;
  std::unique_ptr<GameApp> app_;
  int taps_ = 0;
};

}  // namespace kelvo
