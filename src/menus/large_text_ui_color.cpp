#include "menus/large_text_ui_color.h"

#include "state/game_manager.h"
#include "state/theme_colors.h"

namespace kelvo {

void LargeTextUIColor::OnEnable() {
  largeText = gameObject().GetComponent<Text>();
  Claim(largeText);
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->UIColorChange.Subscribe([this] { ChangeColor(); });
  ChangeColor();
}

void LargeTextUIColor::OnDisable() {
  token_.Reset();
}

void LargeTextUIColor::ChangeColor() {
  if (largeText) SetThemed(largeText, DarkTheme() ? whiteText : darkText);
}

}  // namespace kelvo
