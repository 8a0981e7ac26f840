#pragma once
// Places the tray at the height of its class, measured from the top of the camera's
// design frame: on a taller screen it keeps its distance below the header, which is anchored
// to the screen's top edge.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class TrayPositionScript : public Component {
 public:
  float positionAbove28 = 3;
  float positionAbove25 = 3;
  float positionBelow25 = 3;
  NumberOfTiles numberOfTiles = NumberOfTiles::Nine9;

  void Awake() override;
  // A window may change its shape during a level.
  void Update() override;
  static float HeightFor(NumberOfTiles n);

 private:
  void Place();
  int placedW_ = 0, placedH_ = 0;
};

}  // namespace kelvo
