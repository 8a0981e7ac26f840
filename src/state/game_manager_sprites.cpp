// Dealing of tile kinds: the selected pack's kinds, and a deal in whole triples.
#include "platform/core/random.h"
#include "state/game_manager.h"

namespace kelvo {

// The ranges include both ends, so the groups hold 50, 57 and 103 kinds, and an unknown group gets
// the first. GetSpriteArray deals from aTiles, so a new selectedImageGroup counts only after this
// runs.
void GameManager::GenerateSpriteArray() {
  int first = 0, last = 49;
  switch (selectedImageGroup) {
    case 1:
      first = 50, last = 106;
      break;
    case 2:
      first = 107, last = 209;
      break;
    default:
      break;
  }
  aTiles.clear();
  for (int k = first; k <= last; ++k) aTiles.push_back(k);
}

std::vector<int> GameManager::GetSpriteArray(int num, int numberOfTiles) {
  const int n = static_cast<int>(aTiles.size());
  Random::Shuffle(aTiles);

  std::vector<int> result(static_cast<std::size_t>(std::max(0, num)), 0);
  // A numberOfTiles of 0, or above the pack's size, allows the whole pack. With num 12 and limit
  // 3, k runs 0, 1, 2, 0: the first kind gets two triples.
  const int limit = (n >= numberOfTiles && numberOfTiles != 0) ? numberOfTiles : n;
  if (num >= 3 && n > 0) {
    int k = 0;
    for (int t = 0; t < num / 3; ++t) {
      result[3 * t] = result[3 * t + 1] = result[3 * t + 2] = aTiles[k];
      k = (k + 1 < limit) ? k + 1 : 0;
    }
  }
  Random::Shuffle(result);
  for (int i = 0; i < num; ++i) std::swap(result[i], result[Random::Range(0, num)]);
  return result;
}

}  // namespace kelvo
