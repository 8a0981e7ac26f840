#include "menus/rate_app.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void RateApp::OnButtonClick() {
  AudioManager::PlayClick();
  if (GameManager::Instance) GameManager::Instance->RateApp();
}

}  // namespace kelvo
