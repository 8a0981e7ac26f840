/*
 * Passes the click to the level service's TryAgain, or does nothing without a level.
 */
#include "board/try_again.h"

#include "board/level_script.h"

namespace kelvo {

void TryAgain::OnButtonClick() {
  LevelScript* level = engine().Service<LevelScript>();
  if (!level) return;
  level->TryAgain();
}

}  // namespace kelvo
