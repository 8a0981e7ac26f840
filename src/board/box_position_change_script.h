#pragma once
// Places the box (tray) at the height of its class.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class BoxPositionChangeScript : public Component {
 public:
  float positionAbove28 = 3;
  float positionAbove25 = 3;
  float positionBelow25 = 3;
  NumberOfTiles numberOfTiles = NumberOfTiles::Nine9;

  void Awake() override;
  static float HeightFor(NumberOfTiles n);
};

}  // namespace kelvo
