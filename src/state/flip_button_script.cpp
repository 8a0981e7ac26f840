/*
 * Shows one setting as a switch with a sliding dot and passes clicks on to GameManager. A click
 * moves nothing here: isOn and the dot change only in UpdatePosition, when OnFlipButtonUpdate
 * names this switch's type. Both subscriptions last from OnEnable to OnDisable.
 */
#include "state/flip_button_script.h"

#include "state/game_manager.h"

namespace kelvo {

namespace {
bool IsOn(const GameManager& gm, ButtonType type) {
  switch (type) {
    case ButtonType::Sound:
      return gm.sound;
    case ButtonType::Music:
      return gm.music;
    case ButtonType::PersonalisedAds:
      return gm.adConsent;
    case ButtonType::Reminders:
      return gm.reminders;
  }
  return false;
}
}  // namespace

void FlipButtonScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  flipToken_ = gm->OnFlipButtonUpdate.Subscribe([this](ButtonType b) { UpdatePosition(b); });
  colorToken_ = gm->UIColorChange.Subscribe([this] { ChangeColor(); });
}

void FlipButtonScript::OnDisable() {
  flipToken_.Reset();
  colorToken_.Reset();
}

// The event reaches every subscribed switch, so the state and the dot change only for a matching
// type; for another type the switch is just repainted.
void FlipButtonScript::UpdatePosition(ButtonType button) {
  GameManager* gm = GameManager::Instance;
  if (gm && button == buttonType) {
    isOn = IsOn(*gm, buttonType);
    GameObject* point = isOn ? onPoint : offPoint;
    if (topDot && topDot->rect() && point && point->rect())
      topDot->rect()->anchoredPosition = point->rect()->anchoredPosition;
  }
  ChangeColor();
}

// Paints from the isOn that UpdatePosition last stored, not from the setting itself. The dark
// theme has its own fixed shades, and the other themes use their current colours.
void FlipButtonScript::ChangeColor() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  const bool dark = gm->uiColor == UIColor::Dark;
  if (topDotImage) topDotImage->color = dark ? gm->Dark12 : gm->GetCurrentDarkColor();
  if (borderImage) borderImage->color = dark ? gm->Dark39 : gm->GetCurrentDarkColor();
  if (backDotImage)
    backDotImage->color = dark ? (isOn ? gm->DarkC6 : gm->Dark26)
                               : (isOn ? gm->GetCurrentMediumColor() : gm->GetCurrentLightColor());
}

void FlipButtonScript::OnFlipButtonClick() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  switch (buttonType) {
    case ButtonType::Sound:
      gm->ChangeSound();
      break;
    case ButtonType::Music:
      gm->ChangeMusic();
      break;
    case ButtonType::PersonalisedAds:
      gm->ChangeAdConsent();
      break;
    case ButtonType::Reminders:
      gm->ChangeReminders();
      break;
  }
}

}  // namespace kelvo
