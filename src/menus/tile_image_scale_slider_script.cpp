#include "menus/tile_image_scale_slider_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void TileImageScaleSliderScript::Awake() {
  if (slider) slider->onValueChanged.Add([this](float) { OnSliderValueChange(); });
}

void TileImageScaleSliderScript::OnEnable() {
  if (slider && GameManager::Instance) slider->SetValue(GameManager::Instance->tileScaleSize);
  tileSizeChanged = false;
}

void TileImageScaleSliderScript::OnDisable() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !tileSizeChanged) return;
  gm->TileImageScale.Raise();
  gm->SaveTileScaleSize();
}

void TileImageScaleSliderScript::OnSliderValueChange() {
  if (GameManager::Instance && slider) GameManager::Instance->tileScaleSize = slider->value();
  tileSizeChanged = true;
}

void TileImageScaleSliderScript::OnMinClicked() {
  if (GameManager::Instance) GameManager::Instance->tileScaleSize = 0.35f;
  if (slider) slider->SetValue(0.35f);
}

void TileImageScaleSliderScript::OnMaxClicked() {
  if (GameManager::Instance) GameManager::Instance->tileScaleSize = 0.4f;
  if (slider) slider->SetValue(0.4f);
}

void TileImageScaleSliderScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<TileImageScaleSliderScript>();
  c.slider = &ctx.NodeComponent<Slider>("slider");
  EnsureButton(ctx.Node("minButton")).onClick.Add([&c] { c.OnMinClicked(); });
  EnsureButton(ctx.Node("maxButton")).onClick.Add([&c] { c.OnMaxClicked(); });
}

}  // namespace kelvo
