#pragma once
// The icon panel: shows its sub-panel for too few coins when a card asks for it.
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class IconPanelScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  GameObject* iconShopPanel = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void OpenPanel(PanelType panelType);

 private:
  EventSubscription token_;
};

}  // namespace kelvo
