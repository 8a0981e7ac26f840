/*
 * Passes a press on to the game manager's RateApp, if one exists.
 */
#include "menus/rate_app.h"

#include "state/game_manager.h"

namespace kelvo {

void RateApp::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->RateApp();
}

}  // namespace kelvo
