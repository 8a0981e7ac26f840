#pragma once
// The valid range of every stored number. The load clamps to them and every change keeps to
// them, so no stored value can overflow the arithmetic that uses it.
#include <algorithm>
#include <cstdint>

namespace kelvo::StoredLimits {

inline constexpr int kMaxCoins = 999'999'999;     // what the coin counter can show
inline constexpr int kTopScore = 1500;            // the best a play can score
inline constexpr float kFastestAnimation = 0.2f;  // the speed slider's 5X
inline constexpr float kSlowestAnimation = 1.0f;  // its 1X
inline constexpr float kSmallestTileImage = 0.35f;
inline constexpr float kLargestTileImage = 0.4f;
inline constexpr int kGamesPerAd = 3;  // the games-played counter runs 0, 1, 2 and starts again

// value + delta, held within [low, high] instead of overflowing.
inline int AddClamped(int value, int delta, int low, int high) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + delta, low, high));
}

}  // namespace kelvo::StoredLimits
