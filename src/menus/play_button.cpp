/*
 * Passes a press on to the game manager's Play, if one exists.
 */
#include "menus/play_button.h"

#include "state/game_manager.h"

namespace kelvo {

void PlayButton::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->Play();
}

}  // namespace kelvo
