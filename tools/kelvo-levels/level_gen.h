#pragma once
// Builds level layouts from shapes on the half-tile grid, and writes them as level files.
#include <cstdint>
#include <string>
#include <vector>

#include "board/level_file.h"
#include "platform/core/result.h"

namespace kelvo::levels {

struct ShapeSpec {
  std::string shape;  // diamond, circle, ring, square, pyramid, cross, heart, letter:X, stacks
  int layers = 3;     // 2 to 12 and more
  int tiles = 60;     // aimed at; the result is a multiple of 3 close to it
  std::uint64_t seed = 1;
  bool symmetric = true;  // stacks may be scattered without a mirror
};

struct LevelSpec {
  std::string name;
  ShapeSpec shape;
  int similarTiles = 6;
  bool toCheckNextLayer = false;
};

// The names of the shapes gen knows.
const std::vector<std::string>& ShapeNames();

// The layout these settings describe, or why there is none.
Result<LevelLayout> BuildLayout(const LevelSpec& spec);

// The file text: format 1, one line per layer row, as the shipped levels are written.
std::string LevelFileText(const LevelLayout& layout);

}  // namespace kelvo::levels
