/*
 * Passes the click to the level service's SkipLevel, or does nothing without a level.
 */
#include "board/skip_level_script.h"

#include "board/level_script.h"

namespace kelvo {

void SkipLevelScript::OnButtonClick() {
  LevelScript* level = engine().Service<LevelScript>();
  if (!level) return;
  level->SkipLevel();
}

}  // namespace kelvo
