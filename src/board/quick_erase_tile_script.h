#pragma once
// The quick-erase button, offered at the very end of a level.
#include "platform/core/engine.h"

namespace kelvo {

class QuickEraseTileScript : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
