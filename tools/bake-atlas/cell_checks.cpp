/*
 * Shrinks atlas cells to small thumbnails and ranks the pairs by how alike they are, and measures
 * how much of a cell is filled. Thumbnails from MakeThumbnail go to RankPairs, which calls
 * Difference for each pair; Coverage reads the atlas on its own.
 */
#include "cell_checks.h"

#include <algorithm>
#include <cmath>

namespace kelvo::bake {

Thumbnail MakeThumbnail(const Bitmap& atlas, int cellX, int cellY, int cellSize) {
  Thumbnail thumb;
  const int block = cellSize / Thumbnail::kSize;
  // A colour sum reaches at most 255 * 255 per pixel, so this brings the block's average into 0 to
  // 1. A cell of 128 has blocks of 8 by 8, or 64 pixels.
  const float norm = 1.0f / (255.0f * 255.0f * static_cast<float>(block * block));
  for (int ty = 0; ty < Thumbnail::kSize; ++ty) {
    for (int tx = 0; tx < Thumbnail::kSize; ++tx) {
      float sum[4] = {0, 0, 0, 0};
      for (int y = 0; y < block; ++y) {
        for (int x = 0; x < block; ++x) {
          const std::uint8_t* p =
              atlas.Pixel(cellX * cellSize + tx * block + x, cellY * cellSize + ty * block + y);
          const float a = p[3];
          sum[0] += p[0] * a;
          sum[1] += p[1] * a;
          sum[2] += p[2] * a;
          // Alpha gets the extra 255 so that one norm fits all four channels.
          sum[3] += 255.0f * a;
        }
      }
      float* out = &thumb.values[(ty * Thumbnail::kSize + tx) * 4];
      for (int c = 0; c < 4; ++c) out[c] = sum[c] * norm;
    }
  }
  return thumb;
}

double Coverage(const Bitmap& atlas, int cellX, int cellY, int cellSize) {
  int visible = 0;
  for (int y = 0; y < cellSize; ++y) {
    for (int x = 0; x < cellSize; ++x) {
      if (atlas.Pixel(cellX * cellSize + x, cellY * cellSize + y)[3] > 32) ++visible;
    }
  }
  return static_cast<double>(visible) / (cellSize * cellSize);
}

double Difference(const Thumbnail& a, const Thumbnail& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.values.size(); ++i) sum += std::fabs(a.values[i] - b.values[i]);
  return sum / static_cast<double>(a.values.size());
}

std::vector<SimilarPair> RankPairs(const std::vector<Thumbnail>& thumbs) {
  std::vector<SimilarPair> pairs;
  const int n = static_cast<int>(thumbs.size());
  pairs.reserve(static_cast<std::size_t>(n) * (n - 1) / 2);
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) pairs.push_back({i, j, Difference(thumbs[i], thumbs[j])});
  }
  // Ascending order lets a caller stop at the first pair that differs enough.
  std::sort(pairs.begin(), pairs.end(),
            [](const SimilarPair& l, const SimilarPair& r) { return l.difference < r.difference; });
  return pairs;
}

}  // namespace kelvo::bake
