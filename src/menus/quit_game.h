#pragma once
// The exit panel's quit button.
#include "platform/core/engine.h"

namespace kelvo {

class QuitGame : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
