#pragma once
// Quality checks on the baked cells: a tile picture must show something and must not be
// mistaken for another one.
#include <array>
#include <string>
#include <vector>

#include "platform/services/image.h"

namespace kelvo::bake {

// A small colour thumbnail of one cell, premultiplied, for cheap comparisons.
struct Thumbnail {
  static constexpr int kSize = 16;
  std::array<float, kSize * kSize * 4> values{};
};

Thumbnail MakeThumbnail(const Bitmap& atlas, int cellX, int cellY, int cellSize);

// Share of the cell's pixels that are clearly visible (alpha above a small threshold).
double Coverage(const Bitmap& atlas, int cellX, int cellY, int cellSize);

// Mean absolute difference of two thumbnails, 0 (same) to 1.
double Difference(const Thumbnail& a, const Thumbnail& b);

struct SimilarPair {
  int first = 0;
  int second = 0;
  double difference = 0;
};

// Every pair of cells, most alike first.
std::vector<SimilarPair> RankPairs(const std::vector<Thumbnail>& thumbs);

}  // namespace kelvo::bake
