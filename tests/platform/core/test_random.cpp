// The shared generator is our own arithmetic: the same seed draws the same numbers with every
// compiler and standard library, so the literal values below hold everywhere.
#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <vector>

#include "platform/core/random.h"

namespace kelvo {
namespace {

TEST(Random, Pcg32MatchesTheReferenceStream) {
  // pcg32_srandom_r(42, 54) in the authors' reference code.
  Pcg32 r(42, 54);
  for (std::uint32_t want :
       {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
    EXPECT_EQ(r.Next(), want);
}

TEST(Random, SeededDrawsArePinned) {
  Random::Seed(1);
  std::vector<int> ints;
  for (int i = 0; i < 10; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{88, 0, 82, 4, 54, 54, 62, 72, 86, 54}));

  Random::Seed(2);
  for (float want : {0.0600268655f, 0.82220149f, 0.491740644f, 0.384367436f})
    EXPECT_EQ(Random::Range(0.f, 1.f), want);

  Random::Seed(3);
  for (int want : {1233293200, -199610289, 1124703195, 872123449})
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), want);

  Random::Seed(7);
  std::vector<int> v(10);
  std::iota(v.begin(), v.end(), 0);
  Random::Shuffle(v);
  EXPECT_EQ(v, (std::vector<int>{9, 5, 7, 8, 3, 1, 2, 4, 6, 0}));
}

TEST(Random, RangesStayInsideTheirBounds) {
  struct Case {
    int a, b;
  };
  // A bound just past 2^31 rejects almost half the raw draws; a bound of 3 rejects a few.
  for (auto [a, b] :
       {Case{0, 1}, {0, 3}, {-5, 5}, {INT_MIN, INT_MAX}, {-1, INT_MAX}, {INT_MIN, 1}}) {
    Random::Seed(static_cast<std::uint64_t>(b) * 31 + static_cast<std::uint64_t>(a));
    for (int i = 0; i < 2000; ++i) {
      const int x = Random::Range(a, b);
      ASSERT_GE(x, a);
      ASSERT_LT(x, b);
    }
  }
  EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its start";
  EXPECT_EQ(Random::Range(9, 2), 9);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(-1.f, 3.f);
    ASSERT_GE(f, -1.f);
    ASSERT_LE(f, 3.f);
  }
}

TEST(Random, BoundedDrawIsEven) {
  // Every value of a small range comes up about equally often: no modulo bias.
  Pcg32 r(5);
  std::vector<int> counts(6);
  const int draws = 60000;
  for (int i = 0; i < draws; ++i) ++counts[r.Below(6)];
  for (int c : counts) EXPECT_NEAR(c, draws / 6, 500);
  EXPECT_EQ(r.Below(0), 0u);
}

}  // namespace
}  // namespace kelvo
