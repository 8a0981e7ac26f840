#include "menus/open_panel_button_script.h"

#include "state/game_manager.h"

namespace kelvo {

void OpenPanelButtonScript::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->OpenPanel.Raise(panelType);
}

}  // namespace kelvo
