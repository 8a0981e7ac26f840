#pragma once
// Places the bottom bar's items at fixed fractions of the screen width, once.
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
  void Awake() override;
};

}  // namespace kelvo
