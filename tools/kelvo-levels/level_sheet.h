#pragma once
// The contact sheet of levels: each level's start as the game draws it headless, side by side.
#include <vector>

#include "platform/core/result.h"
#include "platform/services/image.h"

namespace kelvo::levels {

// Levels by scene number, `columns` to a row, each frame shrunk `shrink` times.
Result<Bitmap> LevelSheet(const std::vector<int>& levels, int columns, int shrink);

}  // namespace kelvo::levels
