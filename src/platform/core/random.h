#pragma once
// The game's one shared uniform generator. Only tests and tools seed it.
#include <cstdint>
#include <random>

namespace kelvo {

class Random {
 public:
  // Uniform integer in [a, b); returns a when the range is empty, as the game expects.
  static int Range(int a, int b);
  // Uniform float in the closed range [a, b].
  static float Range(float a, float b);
  static void Seed(std::uint64_t seed);
  static std::mt19937_64& Engine();
};

}  // namespace kelvo
