#pragma once
// Scene 0: creates the game's managers and shows the main screen.
#include "platform/core/engine.h"

namespace kelvo {

void BuildMainMenuScene(Engine& engine);

}  // namespace kelvo
