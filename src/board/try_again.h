#pragma once
// The end panel's extra chance button.
#include "platform/core/engine.h"

namespace kelvo {

class TryAgain : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
