#include "platform/core/random.h"

#include <chrono>

namespace kelvo {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : inc_((stream << 1u) | 1u) {
  Next();
  state_ += seed;
  Next();
}

std::uint32_t Pcg32::Next() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Pcg32::Below(std::uint32_t bound) {
  if (bound == 0) return 0;
  std::uint64_t m = std::uint64_t{Next()} * bound;
  auto low = static_cast<std::uint32_t>(m);
  if (low < bound) {
    const std::uint32_t threshold = (0u - bound) % bound;
    while (low < threshold) {
      m = std::uint64_t{Next()} * bound;
      low = static_cast<std::uint32_t>(m);
    }
  }
  return static_cast<std::uint32_t>(m >> 32u);
}

Pcg32& Random::Engine() {
  // Unseeded runs differ from each other; the clock is enough for a game's deal.
  static Pcg32 engine{
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  return engine;
}

void Random::Seed(std::uint64_t seed) {
  Engine() = Pcg32(seed);
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint32_t span = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a);
  return static_cast<int>(static_cast<std::uint32_t>(a) + Engine().Below(span));
}

float Random::Range(float a, float b) {
  if (b <= a) return a;
  // Closed range: 0 and 2^32-1 reach both ends. Built with -ffp-contract=off, so no fused
  // multiply-add changes the last bit on another CPU.
  const double u = static_cast<double>(Engine().Next()) / 4294967295.0;
  const double scaled = (static_cast<double>(b) - a) * u;
  return static_cast<float>(a + scaled);
}

}  // namespace kelvo
