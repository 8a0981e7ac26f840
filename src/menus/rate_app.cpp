/*
 * Plays the button sound, then calls the hub's RateApp; without a hub nothing follows.
 */
#include "menus/rate_app.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void RateApp::OnButtonClick() {
  if (AudioManager::Instance) AudioManager::Instance->PlayAudio(SoundEnum::button);
  if (GameManager::Instance) GameManager::Instance->RateApp();
}

}  // namespace kelvo
