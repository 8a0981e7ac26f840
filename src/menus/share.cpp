#include "menus/share.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void Share::OnButtonClick() {
  AudioManager::PlayClick();
  if (GameManager::Instance) GameManager::Instance->ShareApp();
}

}  // namespace kelvo
