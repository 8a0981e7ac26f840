/*
 * Both answers raise ClosePanel for the RateApp type; RateNowButton calls the hub's RateApp first.
 */
#include "menus/star_click.h"

#include "state/game_manager.h"

namespace kelvo {

void StarClick::RateNowButton() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  gm->RateApp();
  gm->ClosePanel.Raise(PanelType::RateApp);
}

void StarClick::NotNowButton() {
  if (GameManager::Instance) GameManager::Instance->ClosePanel.Raise(PanelType::RateApp);
}

}  // namespace kelvo
