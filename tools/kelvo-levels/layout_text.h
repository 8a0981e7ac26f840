#pragma once
// Layouts as text a person edits and reviews in a diff: a header with the level file's fields,
// then per layer a grid of half-tile cells over the whole board area (top row first), where
// '#' marks a tile's top-left cell, '+' the rest of its face and '.' an empty cell.
//
//   name: First Steps
//   similarTiles: 3
//   slots: 7
//   numberOfTiles: Nine9
//   toCheckNextLayer: false
//
//   layer 0
//   ...#+#+#+#+...
//   ...++++++++...
//   ...
#include <string>

#include "board/level_file.h"
#include "platform/core/result.h"

namespace kelvo::levels {

std::string LayoutText(const LevelLayout& layout);

// The layout, checked as the loader checks a level file; a fault names source and line.
Result<LevelLayout> ParseLayoutText(const std::string& text, const std::string& source);

// A level file or its text form (by the ".txt" extension).
Result<LevelLayout> LoadLayout(const std::string& path);

}  // namespace kelvo::levels
