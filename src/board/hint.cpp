#include "board/hint.h"

#include "board/level_script.h"
#include "state/audio_manager.h"

namespace kelvo {

void Hint::OnHintClicked() {
  LevelScript* level = engine().Service<LevelScript>();
  // Ignored while a tile taken back by undo is still flying home.
  if (!level || level->isAnimating) return;
  AudioManager::PlayClick();
  level->GiveHint();
}

}  // namespace kelvo
