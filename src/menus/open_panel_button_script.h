#pragma once
// A button that opens a panel through the hub.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class OpenPanelButtonScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  PanelType panelType = PanelType::None;
  void OnButtonClick();
};

}  // namespace kelvo
