#pragma once
// The colours the design data names by role ("theme:dark", "palette:Dark12"), answered for
// the current theme, and the one way themed widgets set a colour: at once, or with the half
// second fade of a theme change.
#include <optional>
#include <string_view>

#include "platform/ui/ui.h"
#include "state/theme.h"

namespace kelvo {

// Seconds of a theme change's fade; fixed, whatever the animation speed.
inline constexpr float kThemeFade = 0.5f;

// The engine's Theme, or the palette file's in the first theme when there is none (no engine,
// or a bare test engine).
const Theme& ThemeOf(const Engine* engine);
// Nothing when the name is unknown.
std::optional<Color> ThemeColor(const Engine* engine, std::string_view role);

// Sets a graphic's colour now, or fades to it over kThemeFade. A widget that colours a graphic
// itself claims it first, so that the generic theme follower leaves it alone.
void SetThemed(Graphic* g, Color c, bool slow = false);
void Claim(Graphic* g);
// Names a graphic's colour by its role ("theme:dark"), coloured now and again by the theme
// follower of its canvas on every theme change; alpha over the role's own when given.
template <class G>
G& Themed(G& g, std::string_view role, float alpha = -1) {
  g.colorRole = role;
  g.roleAlpha = alpha;
  if (auto c = ThemeColor(&g.engine(), role)) g.color = alpha >= 0 ? c->WithAlpha(alpha) : *c;
  return g;
}

}  // namespace kelvo
