#pragma once
// Leaves the level for the main menu.
#include "platform/core/engine.h"

namespace kelvo {

class Home : public Component {
 public:
  void HomeButton();
};

}  // namespace kelvo
