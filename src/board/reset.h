#pragma once
// Plays the level again from the start.
#include "platform/core/engine.h"

namespace kelvo {

class Reset : public Component {
 public:
  void ResetButtonClick();
};

}  // namespace kelvo
