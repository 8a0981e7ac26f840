#pragma once
// Plays levels through the real game headless, with the bot's own strategy and with the strong
// search player, and gathers per level and difficulty what the plays show.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "state/game_types.h"

namespace kelvo::levels {

// Who plays: the bot's strategy buying hints as it does in the game ("plain"), the same
// strategy never asking for one ("plain-nohint"), the strong search player ("strong"), and a
// careful player who sees the faces it can see and looks a few taps ahead but never undoes or
// backtracks ("sighted").
enum class Player { Plain, PlainNoHint, Strong, Sighted };
inline constexpr Player kPlayers[] = {Player::Plain, Player::PlainNoHint, Player::Strong,
                                      Player::Sighted};
const char* PlayerName(Player p);
// A comma-separated list of player names, or the fault in the option's words.
Result<std::vector<Player>> ParsePlayers(const std::string& list);

struct MeasureOptions {
  std::vector<std::string> files;  // level files of the game's data folder
  int deals = 20;
  int jobs = 1;
  std::vector<DifficultyLevel> difficulties;  // empty: all five
  std::vector<Player> players{std::begin(kPlayers), std::end(kPlayers)};
  long budget = 20000;         // states the strong player may search per plan
  long proofStates = 1000000;  // states the proving solver may expand per deal
  long slotStates = 20000;     // the same per try with fewer slots
  std::uint64_t seed = 1;      // first deal; deal k uses seed + k
  int coins = 100;             // each play starts with these (two helps)
};

struct PlayerFigures {
  int plays = 0, won = 0;
  double taps = 0, helps = 0, hints = 0;  // totals; hints: those bought
  std::vector<double> seconds;            // wall-clock seconds per play
  double WinRate() const { return plays ? static_cast<double>(won) / plays : 0; }
};

// What the proving solver decided about each deal dealt; faults count winning move lists that
// did not win when replayed through the game's rules.
struct ProofFigures {
  int winnable = 0, lost = 0, unknown = 0, faults = 0;
  // Winnable deals by the fewest slots the exact search wins them with (index: slots), an
  // upper bound where a smaller tray ran out of states.
  std::vector<int> slotsNeeded = std::vector<int>(10, 0);
  int Deals() const { return winnable + lost + unknown; }
  double Share(int n) const { return Deals() ? static_cast<double>(n) / Deals() : 0; }
};

struct LevelFigures {
  int level = 0;  // scene number
  std::string file, name;
  int tiles = 0, layers = 0, kinds = 0;
  bool nextLayer = false;
  DifficultyLevel difficulty = DifficultyLevel::Normal;
  std::map<Player, PlayerFigures> players;  // those that played
  ProofFigures proofs;
  // The player's figures; none played when it did not.
  const PlayerFigures& Of(Player p) const;
};

// Runs the plays in `jobs` processes: the figures of every level and difficulty, or the fault.
Result<std::vector<LevelFigures>> Measure(const MeasureOptions& options);

const char* DifficultyName(DifficultyLevel d);

// The scene number of a level file of the game's data folder, or the fault.
Result<int> ShippedLevelNumber(const std::string& file);

}  // namespace kelvo::levels
