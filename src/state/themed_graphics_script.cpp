#include "state/themed_graphics_script.h"

#include "state/game_events.h"
#include "state/theme_colors.h"

namespace kelvo {

void ThemedGraphicsScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { Recolor(true); });
  Recolor(false);
}

void ThemedGraphicsScript::OnDisable() {
  token_.Reset();
}

void ThemedGraphicsScript::Recolor(bool slow) {
  std::vector<Graphic*> graphics;
  gameObject().GetComponentsInChildren(graphics);
  for (Graphic* g : graphics) {
    if (g->colorRole.empty()) continue;
    auto c = ThemeColor(&engine(), g->colorRole);
    if (!c) continue;
    if (g->roleAlpha >= 0) c->a = g->roleAlpha;
    // A hidden part (a sub-panel, a lock notice) takes the colour at once, ready to be shown.
    SetThemed(g, *c, slow && g->gameObject().activeInHierarchy());
  }
}

}  // namespace kelvo
