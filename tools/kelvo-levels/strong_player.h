#pragma once
// A level's board as the level tool reasons about it: the game's cover relation, the tray's
// capacity, and the higher tiles that may hide a free tile from the bot's finger. The strong
// player searches it; the checks read its cover relation.
#include <cstdint>
#include <optional>
#include <vector>

#include "board/level_file.h"
#include "game/board.h"

namespace kelvo::levels {

struct BoardModel {
  game::Board rules;  // tile numbers as the game counts them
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
