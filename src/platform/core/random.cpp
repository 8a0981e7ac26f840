#include "platform/core/random.h"

namespace kelvo {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

void Random::Seed(std::uint64_t seed) {
  Engine().seed(seed);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  return std::uniform_int_distribution<int>(a, b - 1)(Engine());
}

float Random::Range(float a, float b) {
  if (b <= a) return a;
  // Closed range: draw on [0, 1] inclusive.
  const double u = static_cast<double>(Engine()()) / static_cast<double>(Engine().max());
  return static_cast<float>(a + (b - a) * u);
}

}  // namespace kelvo
