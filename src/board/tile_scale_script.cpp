/*
 * Chooses one scale in Awake: a step by screen aspect first, then lowered if the width or the
 * height would not fit. fitWidth and fitHalfHeight must therefore be set before Awake runs.
 */
#include "board/tile_scale_script.h"

#include <algorithm>

#include "board/board_geometry.h"
#include "state/game_constants.h"

namespace kelvo {

float TileScaleScript::ScaleFor(float screenWidth) {
  if (screenWidth > 2.8f) return GameConstants::kTileScaleAbove2_8;
  if (screenWidth > 2.43f) return GameConstants::kTileScaleAbove2_43;
  return 1;
}

float TileScaleScript::AspectValue(const Engine& e) {
  const Camera& cam = e.camera();
  // A 9:16 screen gives 5 * 0.5625 = 2.8125, just over the 2.8 step.
  return 5 * cam.VisibleHalfWidth(e.screenWidth(), e.screenHeight()) / cam.orthoSize;
}

float TileScaleScript::RoomHalfHeight() {
  using namespace BoardGeometry;
  return (kFullSizeRow + 1) * kHalfTile * GameConstants::kTileScaleAbove2_8;
}

void TileScaleScript::Awake() {
  const Engine& e = engine();
  float s = ScaleFor(AspectValue(e));
  if (fitWidth > 0) {
    // With a visible half width of 2.8 the room is 2 * (2.8 - 0.08) = 5.44, so a fitWidth of 6.8
    // allows a scale of 0.8.
    const float room =
        2 * (e.camera().VisibleHalfWidth(e.screenWidth(), e.screenHeight()) - kEdgeMargin);
    s = std::min(s, room / fitWidth);
  }
  // A fitHalfHeight of 0 fails this test, so it is not divided by.
  if (fitHalfHeight * s > RoomHalfHeight()) s = RoomHalfHeight() / fitHalfHeight;
  gameObject().transform().SetLocalScale({s, s, 1});
}

}  // namespace kelvo
