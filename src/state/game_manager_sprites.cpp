// Dealing of tile kinds: the selected pack's kinds, and a deal in whole triples.
#include "game/deal.h"
#include "state/game_manager.h"

namespace kelvo {

void GameManager::GenerateSpriteArray() {
  int first = 0, last = 49;
  switch (settings_.selectedImageGroup) {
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
  return game::DealKinds(aTiles, num, numberOfTiles);
}

}  // namespace kelvo
