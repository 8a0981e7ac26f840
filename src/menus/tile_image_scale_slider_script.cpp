/*
 * Writes the tile scale into the player settings while the slider moves, but announces and saves
 * it only in OnDisable. The flag tileSizeChanged links the two: OnSliderValueChange sets it,
 * OnEnable clears it, and without it hiding the slider does nothing.
 */
#include "menus/tile_image_scale_slider_script.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"

namespace kelvo {

void TileImageScaleSliderScript::Awake() {
  // Added once in Awake, not on each enable, so showing the slider again does not stack handlers.
  if (slider) slider->onValueChanged.Add([this](float) { OnSliderValueChange(); });
}

void TileImageScaleSliderScript::OnEnable() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (slider && settings) slider->SetValue(settings->tileScaleSize);
  // Cleared after SetValue, so a change callback raised by that call does not count as an edit.
  tileSizeChanged = false;
}

void TileImageScaleSliderScript::OnDisable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!gameEvents || !settings || !tileSizeChanged) return;
  gameEvents->TileScaleChanged.Raise();
  settings->SaveTileScaleSize();
}

void TileImageScaleSliderScript::OnSliderValueChange() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (settings && slider) settings->tileScaleSize = slider->value();
  tileSizeChanged = true;
}

void TileImageScaleSliderScript::OnMinClicked() {
  if (PlayerSettings* settings = engine().Service<PlayerSettings>())
    settings->tileScaleSize = 0.35f;
  // The setting is already written, so the preset holds even without a slider. This method leaves
  // tileSizeChanged alone; only OnSliderValueChange sets it.
  if (slider) slider->SetValue(0.35f);
}

void TileImageScaleSliderScript::OnMaxClicked() {
  if (PlayerSettings* settings = engine().Service<PlayerSettings>()) settings->tileScaleSize = 0.4f;
  if (slider) slider->SetValue(0.4f);
}

void TileImageScaleSliderScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<TileImageScaleSliderScript>();
  c.slider = &ctx.NodeComponent<Slider>("slider");
  EnsureButton(ctx.Node("minButton")).onClick.Add([&c] { c.OnMinClicked(); });
  EnsureButton(ctx.Node("maxButton")).onClick.Add([&c] { c.OnMaxClicked(); });
}

}  // namespace kelvo
