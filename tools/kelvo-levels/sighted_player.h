#pragma once
// The sighted player: a careful person without a plan. It sees the face of every tile not
// wholly hidden under higher ones (free or shaded), looks a few taps ahead among the tiles
// whose faces it has seen, and takes the first tap of the best line it finds; it never undoes,
// never asks for a help and never goes back on a tap.
#include <functional>
#include <vector>

#include "game/board.h"

namespace kelvo::levels {

struct SightedView {
  const std::vector<int>& kinds;      // by tile number
  const std::vector<bool>& onBoard;   // by tile number
  const std::vector<int>& trayKinds;  // the tray's tiles, left to right
  std::function<bool(int)> canTap;    // whether a finger reaches the free tile
};

class SightedPlayer {
 public:
  // depth: taps looked ahead; breadth: the taps it weighs at each step of a line.
  SightedPlayer(const game::Board& board, int capacity, int depth = 3, int breadth = 5);

  // The tile to tap, or -1 when no free tile can be tapped.
  int Choose(const SightedView& view) const;

  // Whether any quarter of the tile's face shows past the tiles above it still on the board.
  bool Seen(int tile, const std::vector<bool>& onBoard) const;

 private:
  struct Line;
  double Look(Line& line, int depth) const;
  std::vector<int> Candidates(const Line& line, const std::function<bool(int)>* canTap) const;

  const game::Board& board_;
  int capacity_, depth_, breadth_;
  // Per tile: the higher tiles over its face and which of its four quarters each lies over.
  std::vector<std::vector<std::pair<int, unsigned>>> over_;
};

}  // namespace kelvo::levels
