/*
 * Handles both answers to the rate request: each raises ClosePanel for the RateApp panel, and the
 * rate button calls RateGame first.
 */
#include "menus/star_click.h"

#include "menus/menu_actions.h"
#include "state/game_events.h"
#include "state/template_fields.h"

namespace kelvo {

void StarClick::RateNowButton() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  // Checked before RateGame, so without the events service the press has no effect at all.
  if (!gameEvents) return;
  RateGame(engine());
  gameEvents->ClosePanel.Raise(PanelType::RateApp);
}

void StarClick::NotNowButton() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::RateApp);
}

void StarClick::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<StarClick>();
  EnsureButton(ctx.Node("rateNowButton")).onClick.Add([&c] { c.RateNowButton(); });
  EnsureButton(ctx.Node("notNowButton")).onClick.Add([&c] { c.NotNowButton(); });
}

}  // namespace kelvo
