#include "menus/close_panel_button_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void ClosePanelButtonScript::OnButtonClick() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(panelType);
}

void ClosePanelButtonScript::FromTemplate(ComponentContext& ctx) {
  auto& c = WithPanelType<ClosePanelButtonScript>(ctx);
  ClickingButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
}

}  // namespace kelvo
