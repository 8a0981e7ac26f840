// Dealing tile kinds: whole triples from the selected pack, adjusted by difficulty.
#include <map>
#include <set>

#include "board_fixture.h"

namespace kelvo::testing {
namespace {

// The tests deal kinds for a number of tiles and tally them with Counts, where the size of the map
// is the number of distinct kinds and each value is that kind's tiles. Deal selects the pack and
// reloads its kinds before dealing, because DealKinds draws from the loaded pack. The last test
// goes through a whole level load instead.
std::map<int, int> Counts(const std::vector<int>& kinds) {
  std::map<int, int> m;
  for (int k : kinds) ++m[k];
  return m;
}

class DealingTest : public BoardTest {
 protected:
  void SetUp() override { Load(Row(3)); }
  std::vector<int> Deal(int tiles, int kinds, int pack = 0) {
    settings().selectedImageGroup = pack;
    progress().LoadPackKinds();
    return progress().DealKinds(tiles, kinds);
  }
};

TEST_F(DealingTest, KindsComeInWholeTriplesFromThePack) {
  struct Case {
    int tiles, kinds, pack;
    std::size_t distinct;
    int lo, hi;
  };
  // 90 tiles are 30 triples, so asking for 60 kinds can give only 30, and asking for 0 sets no
  // limit of its own. Pack 7 deals from the same range as pack 0.
  const Case cases[] = {
      {90, 12, 0, 12, 0, 49}, {30, 20, 0, 10, 0, 49}, {90, 60, 0, 30, 0, 49},
      {90, 0, 0, 30, 0, 49},  {90, 8, 1, 8, 50, 106}, {300, 0, 2, 100, 107, 209},
      {33, 5, 7, 5, 0, 49},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles, " + std::to_string(c.kinds) + " kinds, pack " +
                 std::to_string(c.pack));
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      Random::Seed(seed);
      const auto counts = Counts(Deal(c.tiles, c.kinds, c.pack));
      EXPECT_EQ(counts.size(), c.distinct);
      for (auto [kind, n] : counts) {
        EXPECT_EQ(n % 3, 0) << "kind " << kind;
        EXPECT_GE(kind, c.lo);
        EXPECT_LE(kind, c.hi);
      }
    }
  }
}

TEST_F(DealingTest, MoreTriplesThanKindsGiveTheFirstKindsOneMore) {
  Random::Seed(3);
  std::multiset<int> sizes;
  for (auto [kind, n] : Counts(Deal(90, 12))) sizes.insert(n);
  // 30 triples over 12 kinds: two each use 24, and the other 6 go one each to six kinds, making 9
  // tiles instead of 6.
  EXPECT_EQ(sizes, (std::multiset<int>{6, 6, 6, 6, 6, 6, 9, 9, 9, 9, 9, 9}));
}

TEST_F(DealingTest, EveryPackIsRebuiltInOrder) {
  // The packs' ranges join without a gap: 0 to 49, 50 to 106, 107 to 209.
  for (auto [pack, first, count] : {std::tuple{0, 0, 50}, {1, 50, 57}, {2, 107, 103}, {7, 0, 50}}) {
    settings().selectedImageGroup = pack;
    progress().LoadPackKinds();
    ASSERT_EQ(progress().packKinds.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(progress().packKinds.front(), first);
    EXPECT_EQ(progress().packKinds.back(), first + count - 1);
  }
}

TEST_F(BoardTest, DifficultyChangesTheKindsALevelDeals) {
  LevelLayout layout = Row(90);
  layout.similarTiles = 8;
  // Against the layout's 8 kinds, very easy takes two away, easy one, and very hard adds two.
  for (auto [difficulty, kinds] : {std::pair{DifficultyLevel::Normal, 8},
                                   {DifficultyLevel::VeryEasy, 6},
                                   {DifficultyLevel::VeryHard, 10},
                                   {DifficultyLevel::Easy, 7}}) {
    Load(layout);
    settings().difficultyLevel = difficulty;
    // The difficulty was set after the first load had dealt, so the scene is loaded again to deal
    // with it.
    engine.LoadScene(1);
    engine.ApplyPendingLoads();
    EXPECT_EQ(level().similarTiles, kinds);
    EXPECT_EQ(Counts(level().spriteInts).size(), static_cast<std::size_t>(kinds));
    EXPECT_EQ(level().perTileScore, 50);
  }
  Load(Row(84));
  // With fewer tiles each one scores more: 53 at 84 tiles against 50 at 90.
  EXPECT_EQ(level().perTileScore, 53);
}

}  // namespace
}  // namespace kelvo::testing
