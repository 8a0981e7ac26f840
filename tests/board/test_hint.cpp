// The hint: which kind it completes and which tiles it takes, free ones first.
#include <algorithm>

#include "board_fixture.h"

namespace kelvo::testing {
namespace {

class HintTest : public BoardTest {
 protected:
  // A Piles board: `free` kinds on free tiles, `covered` kinds under lids, then the tray is
  // filled by tapping `tray` (tile numbers; lids are F+C.. and free a covered tile on the way).
  void Board(const std::string& free, const std::string& covered, const std::vector<int>& tray) {
    Load(Piles(static_cast<int>(free.size()), static_cast<int>(covered.size())));
    PileKinds(free, covered);
    for (int t : tray) Tap(t);
    engine.StepSeconds(1);
    analytics.clear();
    opened.clear();
  }
  // Runs the hint; returns the board tiles it took (now in the tray or gone), by tile number.
  std::vector<int> Hint() {
    auto onBoard = [](TileState s) { return s == TileState::Active || s == TileState::Inactive; };
    std::vector<bool> before;
    for (auto& u : level().tileUnits) before.push_back(onBoard(u.tileState));
    level().GiveHint();
    std::vector<int> taken;
    for (int t = 0; t < static_cast<int>(before.size()); ++t)
      if (before[t] && !onBoard(unit(t).tileState)) taken.push_back(t);
    return taken;
  }
};

TEST_F(HintTest, OneTileInTheTrayTakesTwoFreeTilesOfItsKind) {
  Board("AXAYA", "", {0});
  EXPECT_EQ(Hint(), (std::vector<int>{2, 4}));
  EXPECT_EQ(level().tilesMatched, 1) << "the triple vanished";
  EXPECT_TRUE(level().trayItems.empty());
  EXPECT_EQ(analytics, std::vector<std::string>{"0:0:gh:0:1"});
}

TEST_F(HintTest, APairTakesOneTileOfItsKindFreeIfPossibleNeverTheTileBehindIt) {
  struct Case {
    const char* free;
    const char* covered;
    int expected;
  };
  // Tray A A B after tapping free tiles 0, 1, 2.
  const Case cases[] = {
      {"AABXABB", "A", 4},  // the free A
      {"AABXBBY", "A", 7},  // no free A: the covered one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    Board(c.free, c.covered, {0, 1, 2});
    ASSERT_EQ(TrayKinds(), "AAB");
    EXPECT_EQ(Hint(), std::vector<int>{c.expected});
    EXPECT_EQ(TrayKinds(), "B");
  }
}

TEST_F(HintTest, WithoutAPairOnlyTheKindInSlotZeroCountsEvenUnderCover) {
  // Tray A B; no free A, two free B: the two covered A tiles are taken.
  Board("ABXBBY", "AA", {0, 1});
  EXPECT_EQ(Hint(), (std::vector<int>{6, 7}));
  EXPECT_EQ(TrayKinds(), "B");
  EXPECT_EQ(level().tilesMatched, 1);
}

TEST_F(HintTest, FreeTilesOfTheKindAreTakenBeforeCoveredOnesAndInNumberOrder) {
  // One free A and one covered A: not two free, so the first two board tiles in number order.
  Board("AXYA", "A", {0});
  EXPECT_EQ(Hint(), (std::vector<int>{3, 4}));
}

TEST_F(HintTest, OnePairAndASingleCompletesTheSingleFromFreeTilesWhenThePairHasNone) {
  // Tray A A B: no free A, two free B.
  Board("AABBBX", "A", {0, 1, 2});
  // The tile behind the pair is not classified: B is no single here, so the covered A is taken.
  EXPECT_EQ(Hint(), std::vector<int>{6});

  // Tray B A A C: single B comes first, so its two free tiles are taken.
  Board("BAACBBX", "A", {0, 1, 2, 3});
  ASSERT_EQ(TrayKinds(), "BAAC");
  EXPECT_EQ(Hint(), (std::vector<int>{4, 5}));
  EXPECT_EQ(TrayKinds(), "AAC");
}

TEST_F(HintTest, TwoPairsPreferTheFirstThenTheSecondThenCoveredTiles) {
  struct Case {
    const char* free;
    const char* covered;
    int expected;
  };
  // Tray A A B B after tapping free tiles 0..3.
  const Case cases[] = {
      {"AABBXBA", "", 6},    // a free A
      {"AABBXBY", "A", 5},   // only B is free
      {"AABBXYZ", "BA", 8},  // neither free: the first A on the board, covered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    Board(c.free, c.covered, {0, 1, 2, 3});
    ASSERT_EQ(TrayKinds(), "AABB");
    EXPECT_EQ(Hint(), std::vector<int>{c.expected});
  }
}

TEST_F(HintTest, APaidHintNeverLosesTheLevelEvenWhenItsFirstTakeFillsTheTray) {
  struct Case {
    const char* what;
    const char* free;
    const char* covered;
    std::vector<int> tray;
    int slots;
    const char* trayAfter;
  };
  const Case cases[] = {
      // Tray A A B C D E (6 of 7), no free A, two free B: the pair's single is completed.
      {"a pair and a free single", "AABCDEBB", "A", {0, 1, 2, 3, 4, 5}, 7, "AACDE"},
      // Tray A A B C D E, neither A nor B free: A is taken from under its lid at once.
      {"a pair under cover", "AABCDEXY", "A", {0, 1, 2, 3, 4, 5}, 7, "BCDE"},
      // Tray A B C D (4 of 5) and no pair: two A tiles.
      {"no pair, a short tray", "ABCDAA", "", {0, 1, 2, 3}, 5, "BCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Load(Piles(static_cast<int>(std::string(c.free).size()),
               static_cast<int>(std::string(c.covered).size()), c.slots));
    PileKinds(c.free, c.covered);
    for (int t : c.tray) Tap(t);
    engine.StepSeconds(1);
    opened.clear();
    progress().coins = 60;
    level().GiveHint();
    EXPECT_TRUE(level().gamePlaying) << "the level goes on";
    EXPECT_EQ(TrayKinds(), c.trayAfter);
    EXPECT_EQ(level().tilesMatched, 1);
    EXPECT_EQ(progress().coins, 11) << "the hint's price, then the triple's coin";
    engine.StepSeconds(1);
    EXPECT_TRUE(opened.empty()) << "no end panel";
  }
}

TEST_F(HintTest, AClutteredTraySendsItsNewestTileHomeAndHintsAgain) {
  // Five single kinds and 60 coins: the first hint is paid and undoes E; the repeat is short.
  Board("ABCDEAA", "", {0, 1, 2, 3, 4});
  progress().coins = 60;
  EXPECT_TRUE(Hint().empty());
  EXPECT_EQ(TrayKinds(), "ABCD");
  EXPECT_EQ(unit(4).tileState, TileState::Active);
  EXPECT_EQ(progress().coins, 10);
  EXPECT_EQ(hub().adFor, AdFor::Help);
  EXPECT_EQ(opened, std::vector<PanelType>{PanelType::MiniShop});
  EXPECT_EQ(level().helpUsed, 2) << "the hint and its undo";
  EXPECT_EQ(analytics, (std::vector<std::string>{"0:0:gh:0:1", "0:0:gu:0:1"}));

  // Free with six referred players, repeats included: E goes home, then A is completed.
  Board("ABCDEAA", "", {0, 1, 2, 3, 4});
  progress().coins = 0;
  referredTo() = 6;
  Hint();
  EXPECT_EQ(TrayKinds(), "BCD");
  EXPECT_EQ(level().tilesMatched, 1);
  EXPECT_EQ(level().helpUsed, 3);
  EXPECT_EQ(analytics, (std::vector<std::string>{"0:0:gh:6:1", "0:0:gu:6:1", "0:0:gh:6:1"}));
  EXPECT_TRUE(opened.empty());
}

TEST_F(HintTest, NothingToDoWithAnEmptyTrayOrAfterTheEnd) {
  Board("AAA", "", {});
  const int coins = progress().coins;
  level().GiveHint();
  EXPECT_EQ(progress().coins, coins);
  EXPECT_EQ(level().helpUsed, 0);
  Tap(0);
  level().EndGame();
  level().GiveHint();
  EXPECT_EQ(progress().coins, coins);
  EXPECT_EQ(TrayKinds(), "A");
}

TEST_F(HintTest, TheButtonWaitsForAnUndoneTileToLand) {
  Board("AAAB", "", {0});
  PressAction("undo");
  PressAction("hint");
  EXPECT_EQ(level().helpUsed, 1) << "only the undo";
  engine.StepSeconds(0.4f);
  Tap(3);
  PressAction("hint");
  EXPECT_EQ(level().helpUsed, 2);
  EXPECT_EQ(level().tilesMatched, 0) << "B has no partners, so the hint found nothing to take";
}

}  // namespace
}  // namespace kelvo::testing
