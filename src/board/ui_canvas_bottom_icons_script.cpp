#include "board/ui_canvas_bottom_icons_script.h"

namespace kelvo {

void UICanvasBottomIconsScript::Awake() {
  const int w = static_cast<int>(static_cast<float>(engine().screenWidth()) /
                                 static_cast<float>(engine().screenHeight()) * 1920);
  const float fw = static_cast<float>(w);
  if (piggyBank) piggyBank->anchoredPosition = {-0.3f * fw, kBarY};
  if (undo) undo->anchoredPosition = {-0.1f * fw, kBarY};
  if (hint) hint->anchoredPosition = {0.1f * fw, kBarY};
  if (shuffle) shuffle->anchoredPosition = {0.3f * fw, kBarY};
}

}  // namespace kelvo
