#pragma once
// The main menu's play button: loads the level the player plays next.
#include "platform/core/engine.h"

namespace kelvo {

class PlayButton : public Component {
 public:
  void OnButtonClick();
};

}  // namespace kelvo
