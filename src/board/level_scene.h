#pragma once
// Builds a level scene from its layout: the board controller, the tile objects and the tray.
#include "board/level_file.h"
#include "platform/core/engine.h"

namespace kelvo {

void BuildLevelScene(Engine& engine, const LevelLayout& layout);

}  // namespace kelvo
