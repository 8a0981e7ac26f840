#include "board/skip_level_script.h"

#include "board/level_script.h"
#include "state/audio_manager.h"

namespace kelvo {

void SkipLevelScript::OnButtonClick() {
  AudioManager::PlayClick();
  LevelScript* level = LevelScript::Instance;
  if (!level) return;
  level->SkipLevel();
}

}  // namespace kelvo
