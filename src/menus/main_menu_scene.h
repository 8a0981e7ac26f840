#pragma once
// Scene 0: the main screen. It relies on the managers (app/managers.h) being there.
#include "platform/core/engine.h"

namespace kelvo {

void BuildMainMenuScene(Engine& engine);

}  // namespace kelvo
