#include "menus/close_panel_button_script.h"

#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

void ClosePanelButtonScript::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(panelType);
  AudioManager::PlayClick();
}

}  // namespace kelvo
