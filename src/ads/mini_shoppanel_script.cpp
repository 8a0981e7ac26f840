/*
 * Sets the offer line from GameManager::adFor when the panel is enabled, so the reason must be
 * stored before the panel is shown; a later change does not reach the text.
 */
#include "ads/mini_shoppanel_script.h"

#include "state/game_constants.h"
#include "state/game_manager.h"

namespace kelvo {

void MiniShoppanelScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !itemText) return;
  switch (gm->adFor) {
    case AdFor::Help:
      itemText->text = GameConstants::HELP_COINS_STRING;
      break;
    case AdFor::TryAgain:
      itemText->text = GameConstants::EXTRA_CHANCE_STRING;
      break;
    case AdFor::Skip:
      itemText->text = GameConstants::SKIP_LEVEL_STRING;
      break;
    case AdFor::None:
      break;
  }
}

}  // namespace kelvo
