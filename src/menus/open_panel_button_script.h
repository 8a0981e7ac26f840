#pragma once
// A button that opens a panel through the hub.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class OpenPanelButtonScript : public Component {
 public:
  PanelType panelType = PanelType::None;
  void OnButtonClick();
};

}  // namespace kelvo
