/*
 * Keeps the camera's clear colour in step with the theme by listening to UIColorChange while
 * enabled.
 */
#include "menus/camera_back_color_change.h"

#include "state/game_manager.h"

namespace kelvo {

void CameraBackColorChange::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->UIColorChange.Add([this] { ChangeColor(); });
  // Applied at once as well, since a theme change made while this was disabled went unheard.
  ChangeColor();
}

void CameraBackColorChange::OnDisable() {
  if (GameManager::Instance && token_) GameManager::Instance->UIColorChange.Remove(token_);
  token_ = 0;
}

void CameraBackColorChange::ChangeColor() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  engine().camera().clear = gm->uiColor == UIColor::Dark ? gm->Dark12 : gm->GetCurrentLightColor();
}

}  // namespace kelvo
