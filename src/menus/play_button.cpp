#include "menus/play_button.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void PlayButton::OnButtonClick() {
  AudioManager::PlayClick();
  if (GameManager::Instance) GameManager::Instance->Play();
}

}  // namespace kelvo
