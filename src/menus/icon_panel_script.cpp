/*
 * Listens to OpenPanel while enabled and answers only the IconShopPanel request, which
 * IconPackCard raises when the coins fall short: it marks the coming ad as a Help one and
 * activates the sub-panel. Other panel types are ignored.
 */
#include "menus/icon_panel_script.h"

#include "state/game_events.h"
#include "state/template_fields.h"

namespace kelvo {

void IconPanelScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->OpenPanel.Subscribe([this](PanelType p) { OpenPanel(p); });
}

void IconPanelScript::OnDisable() {
  token_.Reset();
}

void IconPanelScript::OpenPanel(PanelType panelType) {
  if (panelType != PanelType::IconShopPanel || !iconShopPanel) return;
  // The sub-panel's ad pays coins, as the in-level offer's does.
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) gameEvents->adFor = AdFor::Help;
  iconShopPanel->SetActive(true);
}

void IconPanelScript::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<IconPanelScript>().iconShopPanel = &ctx.Node("iconShopPanel");
}

}  // namespace kelvo
