#include "board/ui_canvas_bottom_icons_script.h"

namespace kelvo {

void UICanvasBottomIconsScript::Update() {
  if (static_cast<int>(Canvas::Width(engine())) != placedWidth_) Place();
}

void UICanvasBottomIconsScript::Place() {
  // The canvas's width: on a screen taller than the design frame the canvas is taller, not
  // narrower, so this is never less than the frame's 1080 units.
  placedWidth_ = static_cast<int>(Canvas::Width(engine()));
  const float fw = static_cast<float>(placedWidth_);
  if (piggyBank) piggyBank->anchoredPosition = {-0.3f * fw, kBarY};
  if (undo) undo->anchoredPosition = {-0.1f * fw, kBarY};
  if (hint) hint->anchoredPosition = {0.1f * fw, kBarY};
  if (shuffle) shuffle->anchoredPosition = {0.3f * fw, kBarY};
}

}  // namespace kelvo
