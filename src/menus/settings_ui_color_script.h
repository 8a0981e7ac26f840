#pragma once
// One theme button of the settings; its marker shows on the current theme's button.
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class SettingsUIColorScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  UIColor uiColor = UIColor::Red;
  GameObject* backDotObject = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void UpdateUIColor();
  void OnButtonClick();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
