#pragma once
// The bottom bar's shuffle button.
#include "platform/core/engine.h"

namespace kelvo {

class Shuffle : public Component {
 public:
  void ShuffleButtonClick();
};

}  // namespace kelvo
