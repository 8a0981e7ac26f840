#pragma once
// The animation speed slider: 1 is normal, 5 five times as fast; stored when the settings
// are hidden after a change.
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class AnimationSpeedSliderScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  Slider* slider = nullptr;
  Text* mainText = nullptr;
  bool animationSpeedChanged = false;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void SetMainText();
  void OnSliderValueChange();
  void OnOneClicked();
  void OnFiveClicked();
};

}  // namespace kelvo
