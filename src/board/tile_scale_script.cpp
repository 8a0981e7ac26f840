#include "board/tile_scale_script.h"

#include "state/game_constants.h"
#include "state/game_manager.h"

namespace kelvo {

float TileScaleScript::ScaleFor(float screenWidth) {
  if (screenWidth > 2.8f) return GameConstants::above28;
  if (screenWidth > 2.43f) return GameConstants::above25;
  return 1;
}

void TileScaleScript::Awake() {
  const float s = ScaleFor(GameManager::Instance ? GameManager::Instance->screenWidth : 0);
  gameObject().transform().SetLocalScale({s, s, 1});
}

}  // namespace kelvo
