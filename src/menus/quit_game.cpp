/*
 * Hands the click to the hub, which does the quitting.
 */
#include "menus/quit_game.h"

#include "state/game_manager.h"

namespace kelvo {

void QuitGame::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->QuitGame();
}

}  // namespace kelvo
