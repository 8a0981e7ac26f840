/*
 * Links the slider to the animation speed setting, which holds the reciprocal of what the slider
 * shows: 5 on the slider is 0.2 in the settings. Start turns the setting into a slider position,
 * and a slider change turns the position back into the setting. Changes act at once in memory,
 * while the save waits for OnDisable.
 */
#include "menus/animation_speed_slider_script.h"

#include <cstdio>

#include "state/player_settings.h"
#include "state/template_fields.h"

namespace kelvo {

void AnimationSpeedSliderScript::Awake() {
  if (slider) slider->onValueChanged.Add([this](float) { OnSliderValueChange(); });
}

void AnimationSpeedSliderScript::OnEnable() {
  // Cleared at each enabling, so a save answers only to changes made since then.
  animationSpeedChanged = false;
}

void AnimationSpeedSliderScript::Start() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  // A setting of 0 has no reciprocal, so the slider then keeps its own position.
  if (settings && slider && settings->animationSpeed > 0)
    slider->SetValue(1 / settings->animationSpeed);
  SetMainText();
}

void AnimationSpeedSliderScript::OnDisable() {
  if (PlayerSettings* settings = engine().Service<PlayerSettings>();
      animationSpeedChanged && settings)
    settings->SaveAnimationSpeed();
}

void AnimationSpeedSliderScript::SetMainText() {
  if (!mainText || !slider) return;
  char text[32];
  // Two decimals at all times: 2.5 reads "2.50X".
  std::snprintf(text, sizeof text, "%.2fX", static_cast<double>(slider->value()));
  mainText->text = text;
}

void AnimationSpeedSliderScript::OnSliderValueChange() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  // Zero or less would give an infinite or negative setting, so the last good one stays.
  if (!settings || !slider || slider->value() <= 0) return;
  settings->animationSpeed = 1 / slider->value();
  SetMainText();
  animationSpeedChanged = true;
}

void AnimationSpeedSliderScript::OnOneClicked() {
  if (PlayerSettings* settings = engine().Service<PlayerSettings>()) settings->animationSpeed = 1;
  if (slider) slider->SetValue(1);
  SetMainText();
}

void AnimationSpeedSliderScript::OnFiveClicked() {
  if (PlayerSettings* settings = engine().Service<PlayerSettings>())
    settings->animationSpeed = 0.2f;
  if (slider) slider->SetValue(5);
  SetMainText();
}

void AnimationSpeedSliderScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<AnimationSpeedSliderScript>();
  c.slider = &ctx.NodeComponent<Slider>("slider");
  c.mainText = &ctx.NodeComponent<Text>("mainText");
  Claim(c.mainText);
  // The handlers hold c by reference, so c must refer to the component itself; a local copy would
  // be gone once this returns.
  EnsureButton(ctx.Node("oneButton")).onClick.Add([&c] { c.OnOneClicked(); });
  EnsureButton(ctx.Node("fiveButton")).onClick.Add([&c] { c.OnFiveClicked(); });
}

}  // namespace kelvo
