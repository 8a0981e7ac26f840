#pragma once
// The icon panel: shows its sub-panel for too few coins when a card asks for it.
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class IconPanelScript : public Component {
 public:
  GameObject* iconShopPanel = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void OpenPanel(PanelType panelType);

 private:
  EventSubscription token_;
};

}  // namespace kelvo
