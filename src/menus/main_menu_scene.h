#pragma once
// Scene 0: creates the game's managers, and for now shows the title and a Play button.
#include "platform/core/engine.h"

namespace kelvo {

void BuildMainMenuScene(Engine& engine);

}  // namespace kelvo
