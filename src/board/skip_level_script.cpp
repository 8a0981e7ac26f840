/*
 * Plays the button sound, then asks the running level to skip itself; the level handles the
 * payment.
 */
#include "board/skip_level_script.h"

#include "board/level_script.h"
#include "state/audio_manager.h"

namespace kelvo {

void SkipLevelScript::OnButtonClick() {
  if (AudioManager::Instance) AudioManager::Instance->PlayAudio(SoundEnum::button);
  LevelScript* level = LevelScript::Instance;
  if (!level) return;
  level->SkipLevel();
}

}  // namespace kelvo
