/*
 * Keeps the camera's clear colour in step with the theme while enabled, using the dark screen
 * colour for a dark theme and the light tint otherwise.
 */
#include "menus/camera_back_color_change.h"

#include "state/game_events.h"
#include "state/template_fields.h"
#include "state/theme.h"

namespace kelvo {

void CameraBackColorChange::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { ChangeColor(); });
  // Colour changes raised while disabled went unheard, so the current theme is applied at once.
  ChangeColor();
}

void CameraBackColorChange::OnDisable() {
  token_.Reset();
}

void CameraBackColorChange::ChangeColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  engine().camera().clear = theme->IsDark() ? theme->DarkScreen() : theme->Light();
}

void CameraBackColorChange::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<CameraBackColorChange>();
}

}  // namespace kelvo
