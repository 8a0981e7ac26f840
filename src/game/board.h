#pragma once
// Where the tiles of a level lie and which tiles cover which. A tile is covered while a tile
// still on the board overlaps it one layer up; boards that check two layers also count the
// layer above that, for tiles of layers 0 to 13.
#include <vector>

namespace kelvo::game {

// A tile's place on the half-tile grid: a tile spans two steps each way.
struct Spot {
  int col = 0, row = 0, layer = 0;
};

// Two tiles overlap when they are less than a tile apart both ways (touching edges do not).
inline bool Overlap(const Spot& a, const Spot& b) {
  return a.col - b.col < 2 && b.col - a.col < 2 && a.row - b.row < 2 && b.row - a.row < 2;
}

// Whether `above`, while on the board, covers `below`.
inline bool Covers(const Spot& above, const Spot& below, bool checksTwoLayers) {
  const bool inReach = above.layer == below.layer + 1 ||
                       (checksTwoLayers && below.layer <= 13 && above.layer == below.layer + 2);
  return inReach && Overlap(above, below);
}

class Board {
 public:
  Board() = default;
  // Spots by tile number.
  Board(std::vector<Spot> spots, bool checksTwoLayers);

  int size() const { return static_cast<int>(spots_.size()); }
  const Spot& spot(int tile) const { return spots_[tile]; }
  bool checksTwoLayers() const { return checksTwoLayers_; }
  const std::vector<int>& coveredBy(int tile) const { return coveredBy_[tile]; }
  const std::vector<int>& covers(int tile) const { return covers_[tile]; }

  // onBoard(t) tells whether tile t still lies on the board.
  template <class OnBoard>
  bool Covered(int tile, const OnBoard& onBoard) const {
    for (int u : coveredBy_[tile])
      if (onBoard(u)) return true;
    return false;
  }

 private:
  std::vector<Spot> spots_;
  bool checksTwoLayers_ = false;
  std::vector<std::vector<int>> coveredBy_, covers_;
};

}  // namespace kelvo::game
