#pragma once
// The tile picture size slider; the tiles follow, and the size is stored, when the settings
// are hidden after a change.
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class TileImageScaleSliderScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  Slider* slider = nullptr;
  bool tileSizeChanged = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnSliderValueChange();
  void OnMinClicked();
  void OnMaxClicked();
};

}  // namespace kelvo
