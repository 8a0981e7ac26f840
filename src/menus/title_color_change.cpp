/*
 * Tints the title letters from a shuffled list of theme numbers and the backs from the current
 * theme. Both are redone on enable and on each UIColorChange event until the component is
 * disabled.
 */
#include "menus/title_color_change.h"

#include <utility>

#include "platform/core/random.h"
#include "state/game_events.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void TitleColorChange::OnEnable() {
  for (Image* b : backs) Claim(b);
  for (Text* l : letters) Claim(l);
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { ChangeUIColor(); });
  ChangeUIColor();
}

void TitleColorChange::OnDisable() {
  token_.Reset();
}

void TitleColorChange::ChangeUIColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  // Shuffles in place by swapping each entry with itself or a later one, so nums keeps each of 0
  // to 5 once and no two letters share a number.
  for (int i = 0; i < 6; ++i) std::swap(nums[i], nums[Random::Range(i, 6)]);
  for (Image* b : backs) SetThemed(b, theme->Background());
  for (std::size_t i = 0; i < letters.size() && i < nums.size(); ++i)
    SetThemed(letters[i], theme->DarkOfTheme(nums[i]));
}

void TitleColorChange::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<TitleColorChange>();
  c.backs = ClaimedGraphics<Image>(ctx, "backs");
  c.letters = ClaimedGraphics<Text>(ctx, "letters");
  // nums has six entries, so a seventh letter would get no tint.
  if (c.letters.size() > 6) throw TemplateFault{"a title has at most 6 letters"};
}

}  // namespace kelvo
