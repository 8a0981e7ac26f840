#pragma once
// On a panel's root: its entry on the panel stack while the panel is shown; when its type is
// closed it hides or removes the panel.
#include "platform/core/engine.h"
#include "platform/ui/panel_stack.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class PanelStackEntry : public Component, public PanelStack<PanelType>::Entry {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  PanelType panelType = PanelType::None;
  bool destroyObject = true;

  void OnEnable() override;
  void OnDisable() override;
  PanelType PanelId() const override { return panelType; }
  void Leave() override;
};

}  // namespace kelvo
