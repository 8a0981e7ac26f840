#pragma once
// The game's one shared uniform generator. Only tests and tools seed it.
// Generator and draws are our own arithmetic (PCG32, an unbiased bounded draw), so a seed deals
// the same board with every compiler and standard library.
#include <cstdint>
#include <utility>
#include <vector>

namespace kelvo {

// PCG32 (XSH RR, 64-bit state): small, fast, and fully specified.
class Pcg32 {
 public:
  explicit Pcg32(std::uint64_t seed = 0, std::uint64_t stream = 0);
  std::uint32_t Next();
  // Uniform in [0, bound); bound 0 gives 0. Lemire's multiply-and-reject, no modulo bias.
  std::uint32_t Below(std::uint32_t bound);

 private:
  std::uint64_t state_ = 0, inc_ = 1;
};

class Random {
 public:
  // Uniform integer in [a, b); returns a when the range is empty, as the game expects.
  static int Range(int a, int b);
  // Uniform float in the closed range [a, b].
  static float Range(float a, float b);
  static void Seed(std::uint64_t seed);
  static Pcg32& Engine();

  // Fisher-Yates: each element swaps with one drawn from itself to the end.
  template <class T>
  static void Shuffle(std::vector<T>& v) {
    const int n = static_cast<int>(v.size());
    for (int i = 0; i < n; ++i) std::swap(v[i], v[Range(i, n)]);
  }
};

}  // namespace kelvo
