#pragma once
// The scene that stands in for a level whose file is missing or does not load: the level
// keeps its number and place, and the player sees why there is no board and a way back.
#include "platform/core/engine.h"

namespace kelvo {

// Leaves for the main menu on the back key.
class LevelUnavailable : public Component {
 public:
  void Update() override;
};

void BuildUnavailableLevelScene(Engine& engine, int level);

}  // namespace kelvo
