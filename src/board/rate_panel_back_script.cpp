/*
 * Keeps one image's colour in step with the theme: set on enabling, then again at each
 * UIColorChange event until OnDisable drops the subscription.
 */
#include "board/rate_panel_back_script.h"

#include "state/game_events.h"
#include "state/template_fields.h"
#include "state/theme.h"

namespace kelvo {

void RatePanelBackScript::OnEnable() {
  // Without the events service nothing is subscribed and the image keeps the colour it has.
  if (!engine().Service<GameEvents>()) return;
  token_ = engine().Service<GameEvents>()->UIColorChange.Subscribe([this] { ChangeColor(); });
  ChangeColor();
}

void RatePanelBackScript::OnDisable() {
  token_.Reset();
}

void RatePanelBackScript::ChangeColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme || !back) return;
  back->color = theme->IsDark() ? theme->DarkScreen() : theme->Medium();
}

void RatePanelBackScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<RatePanelBackScript>();
  c.back = &ctx.NodeComponent<Image>("back");
  Claim(c.back);
}

}  // namespace kelvo
