#pragma once
// The won panel's next-level button: the next scene, or the main menu after the last level.
#include "platform/core/engine.h"

namespace kelvo {

class Next : public Component {
 public:
  void NextButton();
};

}  // namespace kelvo
