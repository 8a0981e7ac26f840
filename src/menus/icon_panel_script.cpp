#include "menus/icon_panel_script.h"

#include "state/game_manager.h"

namespace kelvo {

void IconPanelScript::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->OpenPanel.Add([this](PanelType p) { OpenPanel(p); });
}

void IconPanelScript::OnDisable() {
  if (GameManager::Instance && token_) GameManager::Instance->OpenPanel.Remove(token_);
  token_ = 0;
}

void IconPanelScript::OpenPanel(PanelType panelType) {
  if (panelType == PanelType::IconShopPanel && iconShopPanel) iconShopPanel->SetActive(true);
}

}  // namespace kelvo
