/*
 * Colours the Text on its own object with one of two set colours, on enable and at theme changes.
 */
#include "menus/large_text_ui_color.h"

#include "state/game_manager.h"
#include "state/theme_colors.h"

namespace kelvo {

void LargeTextUIColor::OnEnable() {
  largeText = gameObject().GetComponent<Text>();
  Claim(largeText);
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->UIColorChange.Add([this] { ChangeColor(); });
  // Catches up with a theme change that came while this was disabled.
  ChangeColor();
}

void LargeTextUIColor::OnDisable() {
  if (GameManager::Instance && token_) GameManager::Instance->UIColorChange.Remove(token_);
  token_ = 0;
}

void LargeTextUIColor::ChangeColor() {
  if (largeText) SetThemed(largeText, DarkTheme() ? whiteText : darkText);
}

}  // namespace kelvo
