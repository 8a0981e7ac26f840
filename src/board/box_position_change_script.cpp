/*
 * Places its object once, in Awake, at x 0 and a height chosen by numberOfTiles: 3.0 for Nine9,
 * 3.3 for Ten10 and 3.6 for the rest.
 */
#include "board/box_position_change_script.h"

#include "state/game_manager.h"

namespace kelvo {

float BoxPositionChangeScript::HeightFor(NumberOfTiles n) {
  switch (n) {
    case NumberOfTiles::Nine9:
      return 3.0f;
    case NumberOfTiles::Ten10:
      return 3.3f;
    default:
      return 3.6f;
  }
}

void BoxPositionChangeScript::Awake() {
  const float v = HeightFor(numberOfTiles);
  // Overwrites values set earlier in these fields.
  positionAbove28 = positionAbove25 = positionBelow25 = v;
  const float w = GameManager::Instance ? GameManager::Instance->screenWidth : 0;
  const float y = w > 2.8f ? positionAbove28 : (w > 2.43f ? positionAbove25 : positionBelow25);
  gameObject().transform().SetPosition({0, y, 0});
}

}  // namespace kelvo
