/*
 * Colours the card from the current theme, on enabling and again on each UIColorChange until
 * disabled.
 */
#include "board/rate_panel_back_script.h"

#include "state/game_manager.h"

namespace kelvo {

void RatePanelBackScript::OnEnable() {
  if (!GameManager::Instance) return;
  token_ = GameManager::Instance->UIColorChange.Add([this] { ChangeColor(); });
  ChangeColor();
}

void RatePanelBackScript::OnDisable() {
  if (GameManager::Instance && token_) GameManager::Instance->UIColorChange.Remove(token_);
  token_ = 0;
}

void RatePanelBackScript::ChangeColor() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !back) return;
  // The dark theme has its own fixed shade; the others use their medium colour.
  back->color = gm->uiColor == UIColor::Dark ? gm->Dark12 : gm->GetCurrentMediumColor();
}

}  // namespace kelvo
