/*
 * Places its object by tray class and screen shape, in Awake and again in Update once the screen
 * size differs from the one last placed for. numberOfTiles must be set before Awake, which
 * overwrites the three height fields from it.
 */
#include "board/tray_position_script.h"

#include "board/level_script.h"
#include "board/tile_scale_script.h"

namespace kelvo {

float TrayPositionScript::HeightFor(NumberOfTiles n) {
  switch (n) {
    case NumberOfTiles::Nine9:
      return 3.0f;
    case NumberOfTiles::Ten10:
      return 3.3f;
    default:
      return 3.6f;
  }
}

void TrayPositionScript::Awake() {
  const float v = HeightFor(numberOfTiles);
  positionAbove28 = positionAbove25 = positionBelow25 = v;
  Place();
}

void TrayPositionScript::Update() {
  if (engine().screenWidth() == placedW_ && engine().screenHeight() == placedH_) return;
  Place();
  // The tiles already in the tray follow their slots.
  if (LevelScript* level = engine().Service<LevelScript>()) level->CheckTrayTilesPositions();
}

void TrayPositionScript::Place() {
  const Engine& e = engine();
  placedW_ = e.screenWidth(), placedH_ = e.screenHeight();
  const float w = TileScaleScript::AspectValue(e);
  const float y = w > 2.8f ? positionAbove28 : (w > 2.43f ? positionAbove25 : positionBelow25);
  // The height the camera shows above the design frame: with an orthoSize of 5 and a visible half
  // height of 6 it is 1, so a tray at 3.3 moves up to 4.3.
  const float above = e.camera().VisibleHalfHeight(placedW_, placedH_) - e.camera().orthoSize;
  gameObject().transform().SetPosition({0, y + above, 0});
}

}  // namespace kelvo
