#pragma once
// The shipped set: five chapters of forty, each with its names and its shapes. The first
// twelve levels of chapter 1 are hand-made files that the plan keeps as they are.
#include <string>
#include <vector>

#include "level_gen.h"
#include "state/chapter_names.h"

namespace kelvo::levels {

inline constexpr int kHandMade = 12;

// The game's own, from the chapters' design file beside the levels.
const std::vector<std::string>& ChapterNames();

// Levels 13 to 200 (index 0 is level 13).
std::vector<LevelSpec> PlannedLevels();

}  // namespace kelvo::levels
