#pragma once
// A button that closes a panel through the hub.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class ClosePanelButtonScript : public Component {
 public:
  PanelType panelType = PanelType::None;
  void OnButtonClick();
};

}  // namespace kelvo
