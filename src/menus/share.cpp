/*
 * Passes a press on to the game manager's ShareApp, if one exists.
 */
#include "menus/share.h"

#include "state/game_manager.h"

namespace kelvo {

void Share::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->ShareApp();
}

}  // namespace kelvo
