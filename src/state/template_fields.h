#pragma once
// Template fields the game's components share, read where each component binds its own: a
// panel type, graphics a component colours itself, an exact number of nodes, one of a few
// names.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/ui_template.h"
#include "state/game_types.h"
#include "state/theme_colors.h"

namespace kelvo {

// The field's panel type, by its name (ToString).
PanelType PanelTypeField(const ComponentContext& ctx, std::string_view field);

// The component added with its "panelType" field read.
template <class T>
T& WithPanelType(ComponentContext& ctx) {
  T& c = ctx.object().AddComponent<T>();
  c.panelType = PanelTypeField(ctx, "panelType");
  return c;
}

// The graphics the field names, claimed: the component colours them, not the theme follower.
template <class G>
std::vector<G*> ClaimedGraphics(const ComponentContext& ctx, std::string_view field) {
  std::vector<G*> out = ctx.NodeComponents<G>(field);
  for (G* g : out) Claim(g);
  return out;
}

// Exactly N nodes (or claimed graphics) the field names.
template <std::size_t N, class T>
std::array<T*, N> Exactly(const ComponentContext& ctx, std::string_view field) {
  std::vector<T*> found;
  if constexpr (std::is_same_v<T, GameObject>) {
    for (GameObject* o : ctx.Nodes(field)) found.push_back(o);
  } else {
    found = ClaimedGraphics<T>(ctx, field);
  }
  if (found.size() != N)
    throw TemplateFault{"'" + std::string(field) + "' must name " + std::to_string(N) + " nodes"};
  std::array<T*, N> out{};
  std::copy(found.begin(), found.end(), out.begin());
  return out;
}

// The value whose name the field holds.
template <class E>
E EnumField(const ComponentContext& ctx, std::string_view field,
            std::initializer_list<std::pair<const char*, E>> names) {
  const std::string v = ctx.Required(field);
  for (auto& [n, e] : names)
    if (v == n) return e;
  throw TemplateFault{"'" + std::string(field) + "' is not one of its names: '" + v + "'"};
}

}  // namespace kelvo
