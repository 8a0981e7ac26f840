#include "board/reset.h"

#include "board/level_script.h"
#include "state/audio_manager.h"

namespace kelvo {

void Reset::ResetButtonClick() {
  AudioManager::PlayClick();
  LevelScript* level = LevelScript::Instance;
  if (!level) return;
  level->RestartGame();
}

}  // namespace kelvo
