#include "menus/icon_panel_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void IconPanelScript::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->OpenPanel.Subscribe([this](PanelType p) { OpenPanel(p); });
}

void IconPanelScript::OnDisable() {
  token_.Reset();
}

void IconPanelScript::OpenPanel(PanelType panelType) {
  if (panelType != PanelType::IconShopPanel || !iconShopPanel) return;
  // The sub-panel's ad pays coins, as the in-level offer's does.
  if (GameManager::Instance) GameManager::Instance->adFor = AdFor::Help;
  iconShopPanel->SetActive(true);
}

void IconPanelScript::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<IconPanelScript>().iconShopPanel = &ctx.Node("iconShopPanel");
}

}  // namespace kelvo
