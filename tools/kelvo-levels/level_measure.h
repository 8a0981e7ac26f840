#pragma once
// Plays levels through the real game headless, with the bot's own strategy and with the strong
// search player, and gathers per level and difficulty what the plays show.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "state/game_types.h"

namespace kelvo::levels {

struct MeasureOptions {
  std::vector<std::string> files;  // level files of the game's data folder
  int deals = 20;
  int jobs = 1;
  std::vector<DifficultyLevel> difficulties;  // empty: all five
  long budget = 20000;                        // states the strong player may search per plan
  long proofStates = 1000000;                 // states the proving solver may expand per deal
  std::uint64_t seed = 1;                     // first deal; deal k uses seed + k
  int coins = 100;                            // each play starts with these (two helps)
};

struct PlayerFigures {
  int plays = 0, won = 0;
  double taps = 0, helps = 0;   // totals
  std::vector<double> seconds;  // wall-clock seconds per play
  double WinRate() const { return plays ? static_cast<double>(won) / plays : 0; }
};

// What the proving solver decided about each deal dealt; faults count winning move lists that
// did not win when replayed through the game's rules.
struct ProofFigures {
  int winnable = 0, lost = 0, unknown = 0, faults = 0;
  int Deals() const { return winnable + lost + unknown; }
  double Share(int n) const { return Deals() ? static_cast<double>(n) / Deals() : 0; }
};

struct LevelFigures {
  int level = 0;  // scene number
  std::string file, name;
  int tiles = 0, layers = 0, kinds = 0;
  bool nextLayer = false;
  DifficultyLevel difficulty = DifficultyLevel::Normal;
  PlayerFigures plain, strong;
  ProofFigures proofs;
};

// Runs the plays in `jobs` processes: the figures of every level and difficulty, or the fault.
Result<std::vector<LevelFigures>> Measure(const MeasureOptions& options);

const char* DifficultyName(DifficultyLevel d);

// The scene number of a level file of the game's data folder, or the fault.
Result<int> ShippedLevelNumber(const std::string& file);

}  // namespace kelvo::levels
