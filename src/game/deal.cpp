/*
 * Lays kinds out in whole triples first and only then scatters them, so the mixing cannot break a
 * triple's count.
 */
#include "game/deal.h"

#include <algorithm>
#include <utility>

#include "platform/core/random.h"

namespace kelvo::game {

std::vector<int> DealKinds(std::vector<int>& pack, int tiles, int kinds) {
  const int n = static_cast<int>(pack.size());
  Random::Shuffle(pack);
  std::vector<int> result(static_cast<std::size_t>(std::max(0, tiles)), 0);
  const int limit = (n >= kinds && kinds != 0) ? kinds : n;
  if (tiles >= 3 && n > 0) {
    int k = 0;
    for (int t = 0; t < tiles / 3; ++t) {
      result[3 * t] = result[3 * t + 1] = result[3 * t + 2] = pack[k];
      // Wraps round the chosen kinds: 12 tiles with a limit of 3 get pack entries 0, 1, 2 and 0
      // again.
      k = (k + 1 < limit) ? k + 1 : 0;
    }
  }
  Random::Shuffle(result);
  for (int i = 0; i < tiles; ++i) std::swap(result[i], result[Random::Range(0, tiles)]);
  return result;
}

}  // namespace kelvo::game
