/*
 * Fades an image between transparent and its designed alpha. Awake records that alpha before
 * OnEnable starts the tween towards it from 0, and a ClosePanel event with the same panelType
 * starts the way back to 0.
 */
#include "menus/fade_in_script.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"

namespace kelvo {

namespace {
float Speed(const Engine& engine) {
  const PlayerSettings* settings = engine.Service<PlayerSettings>();
  // Multiplies the durations, so 2 makes the fade-in last 1 second instead of 0.5.
  return settings ? settings->animationSpeed : 1;
}
}  // namespace

void FadeInScript::Awake() {
  mainImage = gameObject().GetComponent<Image>();
  if (mainImage) intialFade = mainImage->color.a;
}

void FadeInScript::OnEnable() {
  if (engine().Service<GameEvents>())
    closeToken_ =
        engine().Service<GameEvents>()->ClosePanel.Subscribe([this](PanelType p) { FadeOut(p); });
  if (!mainImage) return;
  engine().tweens().StopFor(&gameObject());
  engine().tweens().Alpha(gameObject(), intialFade, kFadeIn * Speed(engine())).From(0.f);
}

void FadeInScript::OnDisable() {
  closeToken_.Reset();
}

void FadeInScript::FadeOut(PanelType type) {
  if (type != panelType || !mainImage) return;
  // A close during the fade-in must end that tween first, or both would drive the alpha.
  engine().tweens().StopFor(&gameObject());
  engine().tweens().Alpha(gameObject(), 0, kFadeOut * Speed(engine()));
}

void FadeInScript::FromTemplate(ComponentContext& ctx) {
  if (!ctx.object().GetComponent<Image>()) throw TemplateFault{"the node has no image to fade"};
  WithPanelType<FadeInScript>(ctx);
}

}  // namespace kelvo
