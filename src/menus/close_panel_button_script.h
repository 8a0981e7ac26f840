#pragma once
// A button that closes a panel through the hub.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class ClosePanelButtonScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  PanelType panelType = PanelType::None;
  void OnButtonClick();
};

}  // namespace kelvo
