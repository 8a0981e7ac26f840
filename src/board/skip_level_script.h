#pragma once
// Skips the level, paid or free.
#include "platform/core/engine.h"

namespace kelvo {

class SkipLevelScript : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
