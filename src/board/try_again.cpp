/*
 * Plays the button sound, then asks the running level for its extra chance; without a level
 * nothing more happens.
 */
#include "board/try_again.h"

#include "board/level_script.h"
#include "state/audio_manager.h"

namespace kelvo {

void TryAgain::OnButtonClick() {
  if (AudioManager::Instance) AudioManager::Instance->PlayAudio(SoundEnum::button);
  LevelScript* level = LevelScript::Instance;
  if (!level) return;
  level->TryAgain();
}

}  // namespace kelvo
