#pragma once
// The colours of the theme the player chose, by what they colour: lookups into the palette of
// the seven themes.
#include <optional>
#include <string_view>

#include "state/game_types.h"
#include "state/palette.h"

namespace kelvo {

class Theme {
 public:
  // Reads `chosen` at every lookup, so a change of theme shows at once.
  explicit Theme(const UIColor& chosen, Palette palette = {})
      : chosen_(chosen), palette_(std::move(palette)) {}
  void SetPalette(Palette palette) { palette_ = std::move(palette); }

  bool IsDark() const { return chosen_ == UIColor::Dark; }
  // The chosen theme's tints, lightest to darkest, and the dots on a tile's edge.
  Color Light() const { return palette_.LightColor[Index()]; }
  Color Medium() const { return palette_.MediumColor[Index()]; }
  Color Dark() const { return palette_.DarkColor[Index()]; }
  Color TileDots() const { return palette_.TileDotsColors[Index()]; }
  // Behind everything: white, or near black in the Dark theme.
  Color Background() const { return IsDark() ? palette_.backgroundDark : palette_.backgroundLight; }
  // Any theme's darkest tint (chapters and the title's letters take one each), and the back of
  // its reward banner.
  Color DarkOfTheme(int theme) const { return palette_.DarkColor[Clamped(theme)]; }
  Color RewardOfTheme(int theme) const { return palette_.rewardBackColors[Clamped(theme)]; }

  // The greys the Dark theme paints with: the screen, a card on it, a button or row raised on
  // a card, and the ink on all three.
  Color DarkScreen() const { return palette_.Dark12; }
  Color DarkCard() const { return palette_.Dark26; }
  Color DarkButton() const { return palette_.Dark39; }
  Color DarkInk() const { return palette_.DarkC6; }
  // What the colour themes paint with instead: white cards, off-white buttons.
  Color White() const { return palette_.white; }
  Color LightButton() const { return palette_.whiteBack; }
  Color LightShadow() const { return palette_.whiteShadow; }
  Color DarkShadow() const { return palette_.darkShadow; }
  Color TextOnDark() const { return palette_.whiteText; }
  Color TextOnLight() const { return palette_.blackText; }

  // A colour the design data names by its role ("theme:dark") or by its palette entry
  // ("palette:Dark12"); nothing when the name is unknown.
  std::optional<Color> Role(std::string_view name) const;

 private:
  // A theme number outside the palette reads as the first theme rather than past the arrays.
  static int Clamped(int theme) { return theme >= 0 && theme < kThemeCount ? theme : 0; }
  int Index() const { return Clamped(static_cast<int>(chosen_)); }

  const UIColor& chosen_;
  Palette palette_;
};

}  // namespace kelvo
