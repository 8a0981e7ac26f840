/*
 * Raises ClosePanel for the Tutorial type and makes no sound.
 */
#include "menus/skip_panel.h"

#include "state/game_manager.h"

namespace kelvo {

void SkipPanel::OnSkipClick() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(PanelType::Tutorial);
}

}  // namespace kelvo
