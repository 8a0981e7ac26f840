#include "state/theme_colors.h"

#include <string>

#include "state/game_config.h"

namespace kelvo {

const Theme& ThemeOf(const Engine* engine) {
  if (const Theme* theme = engine ? engine->Service<Theme>() : nullptr) return *theme;
  static const UIColor first = UIColor::Purple;
  static const Theme fallback(first, [] {
    auto p = LoadPalette(Config().dataDir + "/palette.json");
    return p ? *p : Palette{};
  }());
  return fallback;
}

std::optional<Color> ThemeColor(const Engine* engine, std::string_view name) {
  return ThemeOf(engine).Role(name);
}

void SetThemed(Graphic* g, Color c, bool slow) {
  if (!g) return;
  Engine& e = g->engine();
  // Only the colour's own fade stops: a slide or a grow-in on the same object runs on.
  const std::string tag = "tint" + std::to_string(g->gameObject().id());
  // Done before both branches: a fade left running would go on overwriting a colour set at once.
  e.tweens().StopByTag(tag);
  if (slow && g->isActiveAndEnabled()) {
    e.tweens().ColorTo(g->gameObject(), c, kThemeFade).SetTag(tag);
  } else {
    g->color = c;
  }
}

// Works by emptying the role, which ThemedGraphicsScript::Recolor skips; calling Themed later
// hands the graphic back.
void Claim(Graphic* g) {
  if (g) g->colorRole.clear();
}

}  // namespace kelvo
