#pragma once
// The rate request's backing card in the theme's colour.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class RatePanelBackScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  Image* back = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void ChangeColor();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
