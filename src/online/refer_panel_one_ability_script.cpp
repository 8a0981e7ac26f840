/*
 * Keeps one reward row's tick and colours current while the row is enabled. ReferralsChanged leads
 * to UpdateCheckMark and UIColorChange to ColorChange; OnEnable also runs both directly, because
 * changes raised while the row was disabled did not reach it.
 */
#include "online/refer_panel_one_ability_script.h"

#include "online/api_manager.h"
#include "state/game_events.h"
#include "state/theme_colors.h"

namespace kelvo {

void ReferPanelOneAbilityScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) {
    countToken_ = gameEvents->ReferralsChanged.Subscribe([this] { UpdateCheckMark(); });
    colorToken_ = gameEvents->UIColorChange.Subscribe([this] { ColorChange(); });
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
  // The threshold itself counts: with unlocksAt at 3, two referrals leave the tick off and three
  // turn it on.
  if (checkmark) checkmark->SetActive(referred >= unlocksAt);
}

void ReferPanelOneAbilityScript::ColorChange() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  SetThemed(background, dark ? theme->DarkButton() : theme->Dark());
  SetThemed(textBackground, dark ? theme->DarkScreen() : theme->White());
  SetThemed(mainText, dark ? theme->DarkInk() : theme->Dark());
}

}  // namespace kelvo
