/*
 * Passes the click to the level service's RestartGame, or does nothing without a level.
 */
#include "board/reset.h"

#include "board/level_script.h"

namespace kelvo {

void Reset::ResetButtonClick() {
  LevelScript* level = engine().Service<LevelScript>();
  if (!level) return;
  level->RestartGame();
}

}  // namespace kelvo
