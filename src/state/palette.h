#pragma once
// The colour palette of the seven themes (design data).
#include <array>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/result.h"
#include "state/game_types.h"

namespace kelvo {

struct Palette {
  using PerTheme = std::array<Color, kThemeCount>;
  PerTheme LightColor{}, MediumColor{}, DarkColor{}, TileDotsColors{}, rewardBackColors{};
  Color backgroundLight, backgroundDark;  // "backgroudWhite", "backgroudDark" in the file
  Color Dark12, Dark26, Dark39, DarkC6, white, whiteBack, whiteShadow, darkShadow, whiteText,
      blackText;
};

// Reads the palette file; a failure says why.
Result<Palette> LoadPalette(const std::string& path);
// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(const std::string& text);

}  // namespace kelvo
