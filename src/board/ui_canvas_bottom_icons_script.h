#pragma once
// Places the bottom bar's items at fixed fractions of the screen width, and again whenever the
// window changes its width.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class UICanvasBottomIconsScript : public Component {
 public:
  RectTransform* piggyBank = nullptr;
  RectTransform* undo = nullptr;
  RectTransform* hint = nullptr;
  RectTransform* shuffle = nullptr;

  static constexpr float kBarY = 150;
  void Awake() override { Place(); }
  void Update() override;

 private:
  void Place();
  int placedWidth_ = 0;  // the canvas width, in units, the items stand for
};

}  // namespace kelvo
