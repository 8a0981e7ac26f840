#include "state/theme_colors.h"

#include <string>

#include "state/game_config.h"
#include "state/game_manager.h"

namespace kelvo {

const Palette& GamePalette() {
  if (GameManager::Instance) return *GameManager::Instance;
  static const Palette fallback = [] {
    auto p = LoadPalette(Config().dataDir + "/palette.json");
    return p ? *p : Palette{};
  }();
  return fallback;
}

bool DarkTheme() {
  return GameManager::Instance && GameManager::Instance->uiColor == UIColor::Dark;
}

std::optional<Color> ThemeColor(std::string_view name) {
  GameManager* gm = GameManager::Instance;
  const Palette& p = GamePalette();
  const auto theme = static_cast<std::size_t>(gm ? gm->uiColor : UIColor::Purple);
  const bool dark = DarkTheme();
  if (name == "theme:light") return gm ? gm->GetCurrentLightColor() : p.LightColor[theme];
  if (name == "theme:medium") return gm ? gm->GetCurrentMediumColor() : p.MediumColor[theme];
  if (name == "theme:dark") return gm ? gm->GetCurrentDarkColor() : p.DarkColor[theme];
  if (name == "theme:background") return gm ? gm->GetCurrentBackroungdColor() : p.backgroudWhite;
  if (name == "theme:dots") return gm ? gm->GetTileDotsColor() : p.TileDotsColors[theme];
  if (name == "theme:card") return dark ? p.Dark26 : p.white;
  if (name == "theme:text") return dark ? p.whiteText : p.DarkColor[theme];
  // Ink on the main screen's back (the dark tint, Dark12 in Dark).
  if (name == "theme:onBack") return dark ? p.DarkC6 : p.LightColor[theme];
  // Ink on a theme:dark fill, which the Dark theme makes light.
  if (name == "theme:ink") return dark ? p.Dark12 : p.white;
  // Ink on a theme:medium fill: white on the colour themes, light on Dark's grey.
  if (name == "theme:onMedium") return dark ? p.whiteText : p.white;
  if (name == "theme:reward") return p.rewardBackColors[theme];
  const std::pair<const char*, Color Palette::*> members[] = {
      {"palette:white", &Palette::white},
      {"palette:Dark12", &Palette::Dark12},
      {"palette:Dark26", &Palette::Dark26},
      {"palette:Dark39", &Palette::Dark39},
      {"palette:DarkC6", &Palette::DarkC6},
      {"palette:whiteBack", &Palette::whiteBack},
      {"palette:whiteShadow", &Palette::whiteShadow},
      {"palette:darkShadow", &Palette::darkShadow},
      {"palette:whiteText", &Palette::whiteText},
      {"palette:blackText", &Palette::blackText},
      {"palette:backgroudWhite", &Palette::backgroudWhite},
      {"palette:backgroudDark", &Palette::backgroudDark},
  };
  for (auto& [n, m] : members)
    if (name == n) return p.*m;
  return std::nullopt;
}

void SetThemed(Graphic* g, Color c, bool slow) {
  if (!g) return;
  Engine& e = g->engine();
  // Only the colour's own fade stops: a slide or a grow-in on the same object runs on.
  const std::string tag = "tint" + std::to_string(g->gameObject().id());
  e.tweens().StopByTag(tag);
  if (slow && g->isActiveAndEnabled()) {
    e.tweens().ColorTo(g->gameObject(), c, kThemeFade).SetTag(tag);
  } else {
    g->color = c;
  }
}

void Claim(Graphic* g) {
  if (g) g->colorRole.clear();
}

}  // namespace kelvo
