#include "board/try_again.h"

#include "board/level_script.h"
#include "state/audio_manager.h"

namespace kelvo {

void TryAgain::OnButtonClick() {
  AudioManager::PlayClick();
  LevelScript* level = LevelScript::Instance;
  if (!level) return;
  level->TryAgain();
}

}  // namespace kelvo
