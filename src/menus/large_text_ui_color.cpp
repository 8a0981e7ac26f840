/*
 * Recolours a text on enable and on each UIColorChange event, choosing between two template
 * colours. Without a Theme it takes darkText.
 */
#include "menus/large_text_ui_color.h"

#include "state/game_events.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void LargeTextUIColor::OnEnable() {
  largeText = gameObject().GetComponent<Text>();
  Claim(largeText);
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { ChangeColor(); });
  // The theme may have changed while this was disabled and not subscribed.
  ChangeColor();
}

void LargeTextUIColor::OnDisable() {
  token_.Reset();
}

void LargeTextUIColor::ChangeColor() {
  const Theme* theme = engine().Service<Theme>();
  if (largeText) SetThemed(largeText, theme && theme->IsDark() ? whiteText : darkText);
}

void LargeTextUIColor::FromTemplate(ComponentContext& ctx) {
  // Checked first, so a node without a text gets no component added.
  if (!ctx.object().GetComponent<Text>()) throw TemplateFault{"the node has no text"};
  auto& c = ctx.object().AddComponent<LargeTextUIColor>();
  c.darkText = ctx.ColorField("darkText");
  c.whiteText = ctx.ColorField("whiteText");
}

}  // namespace kelvo
