/*
 * Plays the button sound and goes back to the main menu.
 */
#include "board/home.h"

#include "state/audio_manager.h"

namespace kelvo {

void Home::HomeButton() {
  if (AudioManager::Instance) AudioManager::Instance->PlayAudio(SoundEnum::button);
  engine().LoadScene(0);
}

}  // namespace kelvo
