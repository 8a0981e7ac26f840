/*
 * Colours a panel's graphics, sorted into lists by role, from the current Theme. FromTemplate
 * fills the lists. OnEnable and the UIColorChange event both end in Apply and differ only in its
 * slow flag, which is passed on to SetThemed and also picks the button background in the Dark
 * theme.
 */
#include "menus/object_color_change_script.h"

#include "state/game_events.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void ObjectColorChangeScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { ChangeUiColorSlow(); });
  // Theme changes are not heard while the panel is disabled, so it catches up here on each
  // showing.
  ChangeUIColor();
}

void ObjectColorChangeScript::OnDisable() {
  token_.Reset();
}

void ObjectColorChangeScript::ChangeUIColor() {
  Apply(false);
}
void ObjectColorChangeScript::ChangeUiColorSlow() {
  Apply(true);
}

void ObjectColorChangeScript::Apply(bool slow) {
  const Theme* theme = engine().Service<Theme>();
  // Without a Theme the parts keep the colours they have.
  if (!theme) return;
  const bool dark = theme->IsDark();
  const Color ink = theme->Dark();
  // The slow form fades button backgrounds to Dark26, which stays until the panel is shown
  // again and takes Dark39.
  const Color buttonBack =
      dark ? (slow ? theme->DarkCard() : theme->DarkButton()) : theme->LightButton();
  for (Image* i : buttonBackgrounds) SetThemed(i, buttonBack, slow);
  for (Text* t : texts) SetThemed(t, ink, slow);
  // Shadows, like the plain texts below, are set without the slow flag, so both forms treat them
  // alike.
  for (Image* i : shadows) SetThemed(i, dark ? theme->DarkShadow() : theme->LightShadow());
  for (Image* i : backPanels) SetThemed(i, dark ? theme->DarkScreen() : theme->White(), slow);
  for (Image* i : icons) SetThemed(i, ink, slow);
  for (Text* t : normalTexts) SetThemed(t, ink);
}

void ObjectColorChangeScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<ObjectColorChangeScript>();
  c.buttonBackgrounds = ClaimedGraphics<Image>(ctx, "buttonBackgrounds");
  c.texts = ClaimedGraphics<Text>(ctx, "texts");
  c.shadows = ClaimedGraphics<Image>(ctx, "shadows");
  c.backPanels = ClaimedGraphics<Image>(ctx, "backPanels");
  c.icons = ClaimedGraphics<Image>(ctx, "icons");
  c.normalTexts = ClaimedGraphics<Text>(ctx, "normalTexts");
}

}  // namespace kelvo
