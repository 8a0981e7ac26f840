#include "menus/star_click.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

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

void StarClick::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<StarClick>();
  EnsureButton(ctx.Node("rateNowButton")).onClick.Add([&c] { c.RateNowButton(); });
  EnsureButton(ctx.Node("notNowButton")).onClick.Add([&c] { c.NotNowButton(); });
}

}  // namespace kelvo
