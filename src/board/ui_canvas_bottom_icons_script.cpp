#include "board/ui_canvas_bottom_icons_script.h"

namespace kelvo {

void UICanvasBottomIconsScript::Awake() {
  // The canvas's width: on a screen taller than the design frame the canvas is taller, not
  // narrower, so this is never less than the frame's 1080 units.
  const int w = static_cast<int>(Canvas::Width(engine()));
  const float fw = static_cast<float>(w);
  if (piggyBank) piggyBank->anchoredPosition = {-0.3f * fw, kBarY};
  if (undo) undo->anchoredPosition = {-0.1f * fw, kBarY};
  if (hint) hint->anchoredPosition = {0.1f * fw, kBarY};
  if (shuffle) shuffle->anchoredPosition = {0.3f * fw, kBarY};
}

}  // namespace kelvo
