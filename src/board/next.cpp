/*
 * Steps through the scenes by index: with 20 levels, 19 leads to 20 and 20 to 0.
 */
#include "board/next.h"

#include "state/game_manager.h"

namespace kelvo {

void Next::NextButton() {
  const int levels = GameManager::Instance ? GameManager::Instance->totalLevels : 0;
  const int here = engine().activeSceneIndex();
  engine().LoadScene(here < levels ? here + 1 : 0);
}

}  // namespace kelvo
