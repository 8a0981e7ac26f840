/*
 * Passes a click on as a ClosePanel event carrying this button's panel type; without the
 * GameEvents service the click does nothing.
 */
#include "menus/close_panel_button_script.h"

#include "state/game_events.h"
#include "state/template_fields.h"

namespace kelvo {

void ClosePanelButtonScript::OnButtonClick() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(panelType);
}

void ClosePanelButtonScript::FromTemplate(ComponentContext& ctx) {
  auto& c = WithPanelType<ClosePanelButtonScript>(ctx);
  ClickingButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
}

}  // namespace kelvo
