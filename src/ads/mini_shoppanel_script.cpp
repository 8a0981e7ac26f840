/*
 * Writes what the ad buys into the offer panel's text whenever the panel is enabled.
 * GameEvents::adFor, and adHelp for a help, must be set before that, since later changes are not
 * followed.
 */
#include "ads/mini_shoppanel_script.h"

#include "state/game_constants.h"
#include "state/game_events.h"

namespace kelvo {

namespace {
// An ad for a help gives that help; one for Help alone gives the coins.
const char* HelpOffered(AbilityType help) {
  switch (help) {
    case AbilityType::Undo:
      return "AN UNDO";
    case AbilityType::Shuffle:
      return "A SHUFFLE";
    case AbilityType::Hint:
      return "A HINT";
    default:
      return GameConstants::HELP_COINS_STRING;
  }
}
}  // namespace

void MiniShoppanelScript::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  // RegisterAdsComponents assigns itemText only after adding the component, so it can still be
  // null here.
  if (!gameEvents || !itemText) return;
  switch (gameEvents->adFor) {
    case AdFor::Help:
      itemText->text = HelpOffered(gameEvents->adHelp);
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
