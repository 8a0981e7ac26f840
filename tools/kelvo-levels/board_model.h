#pragma once
// A level's board as the level tool reasons about it: which tile covers which (the game's
// blocking rule on the layout grid), the kinds dealt, and the tray. The strong player searches
// it; the checks read its cover relation.
#include <cstdint>
#include <optional>
#include <vector>

#include "board/level_file.h"

namespace kelvo::levels {

struct BoardModel {
  // Tile numbers as the game counts them: the last tile of the file is tile 0.
  std::vector<LevelLayout::TilePos> tiles;
  std::vector<std::vector<int>> coveredBy;  // the tiles whose presence makes a tile covered
  std::vector<std::vector<int>> covers;     // the reverse
  // Higher tiles that do not cover a tile but may hide it from a finger, with the finger
  // points of it (the bot's 26) that each one lies over.
  std::vector<std::vector<std::pair<int, std::uint32_t>>> hiders;
  int capacity = 7;

  // Free tiles can be tapped only where no higher tile still on the board lies over them.
  template <class OnBoard>
  bool Reachable(int tile, const OnBoard& on) const {
    std::uint32_t hidden = 0;
    for (auto [h, points] : hiders[tile])
      if (on[h]) hidden |= points;
    return hidden != kAllPoints;
  }
  static constexpr std::uint32_t kAllPoints = (1u << 26) - 1;

  static BoardModel Of(const LevelLayout& layout);
};

// Two tiles on the half-tile grid overlap when they are less than a tile apart both ways.
inline bool Overlap(const LevelLayout::TilePos& a, const LevelLayout::TilePos& b) {
  return a.col - b.col < 2 && b.col - a.col < 2 && a.row - b.row < 2 && b.row - a.row < 2;
}

// The strong player: a depth-first search through free tiles and the tray for a sequence of
// taps that clears the board, with completed triples first, a memory of states seen and a
// budget of states. Returns the taps (tile numbers) or nothing when the budget ran out or
// the deal has no way through from here.
struct SearchResult {
  std::optional<std::vector<int>> taps;
  long states = 0;
};
SearchResult SolveDeal(const BoardModel& board, const std::vector<int>& kinds,
                       const std::vector<bool>& onBoard, const std::vector<int>& tray, long budget);

}  // namespace kelvo::levels
