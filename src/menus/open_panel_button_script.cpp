/*
 * Turns a click on the button into an OpenPanel event that carries the panel type given by its
 * template; without GameEvents the click does nothing.
 */
#include "menus/open_panel_button_script.h"

#include "state/game_events.h"
#include "state/template_fields.h"

namespace kelvo {

void OpenPanelButtonScript::OnButtonClick() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->OpenPanel.Raise(panelType);
}

void OpenPanelButtonScript::FromTemplate(ComponentContext& ctx) {
  auto& c = WithPanelType<OpenPanelButtonScript>(ctx);
  ClickingButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
}

}  // namespace kelvo
