#include "board/skip_level_script.h"

#include "board/level_script.h"

namespace kelvo {

void SkipLevelScript::OnButtonClick() {
  LevelScript* level = LevelScript::Instance;
  if (!level) return;
  level->SkipLevel();
}

}  // namespace kelvo
