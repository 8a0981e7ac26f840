#pragma once
// A button that shares the game with friends.
#include "platform/core/engine.h"

namespace kelvo {

class Share : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
