#pragma once
// Skips the level, paid or free.
#include "platform/engine.h"

namespace kelvo {

class SkipLevelScript : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
