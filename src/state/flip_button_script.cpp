/*
 * Keeps a switch in step with the game manager's sound or music setting. A click only asks the
 * manager to flip the setting; the manager's event then comes back to UpdatePosition, which moves
 * the dot and recolours. The subscriptions last from OnEnable to OnDisable, since the callbacks
 * hold this object's pointer.
 */
#include "state/flip_button_script.h"

#include "state/game_manager.h"

namespace kelvo {

void FlipButtonScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  flipToken_ = gm->OnFlipButtonUpdate.Add([this](ButtonType b) { UpdatePosition(b); });
  colorToken_ = gm->UIColorChange.Add([this] { ChangeColor(); });
}

void FlipButtonScript::OnDisable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  gm->OnFlipButtonUpdate.Remove(flipToken_);
  gm->UIColorChange.Remove(colorToken_);
  flipToken_ = colorToken_ = 0;
}

void FlipButtonScript::UpdatePosition(ButtonType button) {
  GameManager* gm = GameManager::Instance;
  // The event reaches switches of both types, so one meant for the other type skips the move and
  // only refreshes the colours.
  if (gm && button == buttonType) {
    isOn = buttonType == ButtonType::Sound ? gm->sound : gm->music;
    GameObject* point = isOn ? onPoint : offPoint;
    if (topDot && topDot->rect() && point && point->rect())
      topDot->rect()->anchoredPosition = point->rect()->anchoredPosition;
  }
  ChangeColor();
}

void FlipButtonScript::ChangeColor() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  const bool dark = gm->uiColor == UIColor::Dark;
  if (topDotImage) topDotImage->color = dark ? gm->Dark12 : gm->GetCurrentDarkColor();
  if (borderImage) borderImage->color = dark ? gm->Dark39 : gm->GetCurrentDarkColor();
  // The backing alone depends on isOn, so UpdatePosition must set it before calling ChangeColor.
  if (backDotImage)
    backDotImage->color = dark ? (isOn ? gm->DarkC6 : gm->Dark26)
                               : (isOn ? gm->GetCurrentMediumColor() : gm->GetCurrentLightColor());
}

void FlipButtonScript::OnFlipButtonClick() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  if (buttonType == ButtonType::Music) {
    gm->ChangeMusic();
  } else {
    gm->ChangeSound();
  }
}

}  // namespace kelvo
