// Dealing kinds in triples from the pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "game/deal.h"
#include "platform/core/random.h"

namespace kelvo::game {
namespace {

TEST(DealKinds, DealsWholeTriplesOfTheFirstKindsOfTheShuffledPack) {
  struct Case {
    int tiles, kinds, packSize;
    int kindsDealt;  // distinct kinds on the board
  };
  const Case cases[] = {
      {30, 4, 50, 4},  // the kinds go round
      {30, 0, 5, 5},   // 0: the whole pack
      {30, 12, 5, 5},  // more than the pack holds: the whole pack
      {9, 10, 50, 3},  // fewer triples than kinds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tiles << " tiles, " << c.kinds << " kinds");
    std::vector<int> pack(c.packSize);
    std::iota(pack.begin(), pack.end(), 100);
    Random::Seed(11);
    const std::vector<int> dealt = DealKinds(pack, c.tiles, c.kinds);
    std::map<int, int> count;
    for (int k : dealt) ++count[k];
    EXPECT_EQ(static_cast<int>(count.size()), c.kindsDealt);
    for (auto [kind, n] : count) {
      EXPECT_EQ(n % 3, 0) << kind;
      const auto at = std::find(pack.begin(), pack.end(), kind) - pack.begin();
      EXPECT_LT(at, c.kinds == 0 ? c.packSize : c.kinds) << "from the front of the shuffled pack";
    }
  }
}

TEST(DealKinds, TilesPastTheLastTripleGetKindZeroAndTheSameSeedDealsTheSame) {
  std::vector<int> pack{7, 8, 9}, again = pack;
  Random::Seed(4);
  const std::vector<int> dealt = DealKinds(pack, 8, 0);
  EXPECT_EQ(std::count(dealt.begin(), dealt.end(), 0), 2);
  Random::Seed(4);
  EXPECT_EQ(DealKinds(again, 8, 0), dealt);
  EXPECT_EQ(again, pack) << "the pack keeps its shuffled order";
  EXPECT_EQ(DealKinds(pack, 2, 0), (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace kelvo::game
