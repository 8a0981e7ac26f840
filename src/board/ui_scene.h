#pragma once
// The "UI" scene loaded on top of every level: the header with the title and stars.
#include "platform/core/engine.h"

namespace kelvo {

void BuildLevelUiScene(Engine& engine);

}  // namespace kelvo
