#include "online/refer_panel_one_ability_script.h"

#include "online/api_manager.h"
#include "state/game_manager.h"
#include "state/theme_colors.h"

namespace kelvo {

void ReferPanelOneAbilityScript::OnEnable() {
  if (GameManager* gm = GameManager::Instance) {
    countToken_ = gm->UpdateReferredTo.Subscribe([this] { UpdateCheckMark(); });
    colorToken_ = gm->UIColorChange.Subscribe([this] { ColorChange(); });
  }
  ColorChange();
  UpdateCheckMark();
}

void ReferPanelOneAbilityScript::OnDisable() {
  countToken_.Reset();
  colorToken_.Reset();
}

void ReferPanelOneAbilityScript::UpdateCheckMark() {
  const int referred = ApiManager::Referrals(engine());
  if (checkmark) checkmark->SetActive(referred >= unlocksAt);
}

void ReferPanelOneAbilityScript::ColorChange() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  const bool dark = gm->uiColor == UIColor::Dark;
  SetThemed(background, dark ? gm->Dark39 : gm->GetCurrentDarkColor());
  SetThemed(textBackground, dark ? gm->Dark12 : gm->white);
  SetThemed(mainText, dark ? gm->DarkC6 : gm->GetCurrentDarkColor());
}

}  // namespace kelvo
