/*
 * Raises ClosePanel with this button's panel type, leaving the closing to the listeners, then
 * plays the click.
 */
#include "menus/close_panel_button_script.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void ClosePanelButtonScript::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(panelType);
  if (AudioManager::Instance) AudioManager::Instance->PlayAudio(SoundEnum::button);
}

}  // namespace kelvo
