#pragma once
// A button that opens the game's page in the store.
#include "platform/core/engine.h"

namespace kelvo {

class RateApp : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
