#include "state/theme.h"

#include <utility>

namespace kelvo {

std::optional<Color> Theme::Role(std::string_view name) const {
  const Palette& p = palette_;
  const bool dark = IsDark();
  if (name == "theme:light") return Light();
  if (name == "theme:medium") return Medium();
  if (name == "theme:dark") return Dark();
  if (name == "theme:background") return Background();
  if (name == "theme:dots") return TileDots();
  if (name == "theme:card") return dark ? DarkCard() : White();
  if (name == "theme:text") return dark ? TextOnDark() : Dark();
  // Ink on the main screen's back (the dark tint, the screen's grey in Dark).
  if (name == "theme:onBack") return dark ? DarkInk() : Light();
  // Ink on a theme:dark fill, which the Dark theme makes light.
  if (name == "theme:ink") return dark ? DarkScreen() : White();
  // Ink on a theme:medium fill: white on the colour themes, light on Dark's grey.
  if (name == "theme:onMedium") return dark ? TextOnDark() : White();
  if (name == "theme:reward") return RewardOfTheme(Index());
  // The palette file's own keys, as the design data names them.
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
      {"palette:backgroudWhite", &Palette::backgroundLight},
      {"palette:backgroudDark", &Palette::backgroundDark},
  };
  for (auto& [n, m] : members)
    if (name == n) return p.*m;
  return std::nullopt;
}

}  // namespace kelvo
