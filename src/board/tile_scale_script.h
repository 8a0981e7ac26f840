#pragma once
// Scales the whole board up on wider screens.
#include "platform/core/engine.h"

namespace kelvo {

class TileScaleScript : public Component {
 public:
  void Awake() override;
  // The board scale for a screen aspect value (5 x width / height).
  static float ScaleFor(float screenWidth);
};

}  // namespace kelvo
