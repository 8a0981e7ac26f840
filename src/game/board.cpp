/*
 * Compares every pair of tiles once at construction and records each covering in both directions,
 * so later questions only walk a tile's own list.
 */
#include "game/board.h"

#include <utility>

namespace kelvo::game {

Board::Board(std::vector<Spot> spots, bool checksTwoLayers)
    : spots_(std::move(spots)), checksTwoLayers_(checksTwoLayers) {
  const int n = size();
  coveredBy_.assign(n, {});
  covers_.assign(n, {});
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (Covers(spots_[j], spots_[i], checksTwoLayers_)) {
        coveredBy_[i].push_back(j);
        covers_[j].push_back(i);
      }
}

}  // namespace kelvo::game
