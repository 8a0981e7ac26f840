// The tray: where a taken tile goes, triples, coins, and the end-of-level check.
#include <algorithm>

#include "board_fixture.h"

namespace kelvo::testing {
namespace {

class TrayTest : public BoardTest {
 protected:
  // Tiles 0.. get the kinds of `before` and are tapped in order; tile 9 (kind B) comes last.
  void Prepare(const std::string& before) {
    Load(Row(12));
    std::string kinds = before;
    while (kinds.size() < 12) kinds += static_cast<char>('P' + kinds.size());
    kinds[9] = 'B';
    Kinds(kinds);
    for (std::size_t i = 0; i < before.size(); ++i) Tap(static_cast<int>(i));
    engine.StepSeconds(1);
  }
};

struct TrayCase {
  const char* before;
  const char* after;
  int newTileSlot;
};

TEST_F(TrayTest, PlacesNewTileAfterItsKindOrAtTheEnd) {
  const TrayCase cases[] = {
      {"", "B", 0},       {"AC", "ACB", 2},  {"B", "BB", 1},
      {"ABC", "ABBC", 2}, {"ABBC", "AC", 3}, {"BBACDE", "ACDE", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("tray before: ") + c.before);
    Prepare(c.before);
    Tap(9);
    EXPECT_EQ(TrayKinds(), c.after);
    engine.StepSeconds(0.4f);
    EXPECT_NEAR(Pos(9).x, SlotPos(c.newTileSlot).x, 1e-3);
    engine.LoadScene(1);
    engine.Step();
  }
}

TEST_F(TrayTest, TailShiftsRightThenSlidesIntoTheGap) {
  Prepare("ABBC");
  const int c = 3;  // the C tile
  Tap(9);
  engine.StepSeconds(0.45f);
  EXPECT_NEAR(Pos(c).x, SlotPos(4).x, 1e-3) << "makes room for the arriving tile";
  engine.StepSeconds(0.5f);
  EXPECT_NEAR(Pos(c).x, SlotPos(1).x, 1e-3) << "then closes the gap";
}

TEST_F(TrayTest, TripleRemovesThreePaysOneCoinAndLeavesNothingToUndo) {
  Prepare("ABB");
  const int coins = progress().coins;
  Tap(9);
  EXPECT_EQ(progress().coins, coins + 1);
  EXPECT_EQ(level().tilesMatched, 1);
  EXPECT_EQ(level().undoTiles, std::vector<int>{0});
  for (int t : {1, 2, 9}) EXPECT_EQ(unit(t).tileState, TileState::Removed);
  engine.StepSeconds(1);
  for (int t : {1, 2, 9}) EXPECT_FALSE(unit(t).tile->activeSelf()) << "hidden once shrunk";
}

TEST_F(TrayTest, TwoQuickTapsStillEndInTheirSlots) {
  Prepare("ABBC");
  Tap(9);   // the triple leaves; C waits to slide from slot 4 to slot 1
  Tap(10);  // a new kind arrives while C is still sliding
  engine.StepSeconds(1.5f);
  EXPECT_EQ(level().trayItems, (std::vector<int>{0, 3, 10}));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(Pos(level().trayItems[k]).x, SlotPos(k).x, 1e-3);
}

TEST_F(TrayTest, SeventhTileWithoutATripleLoses) {
  Load(Row(12));
  Kinds("ABCDEFBGHIJK");
  for (int t : {0, 1, 2, 3, 4, 5}) Tap(t);  // A B C D E F: one slot left
  Tap(6);                                   // B: makes a pair, fills the seventh slot
  EXPECT_FALSE(level().gamePlaying);
  EXPECT_EQ(level().trayItems.size(), 7u);
}

TEST_F(TrayTest, TripleWithTrayOneShortOfFullKeepsPlaying) {
  Load(Row(12));
  Kinds("ABBCDEBFGHIJ");
  for (int t : {0, 1, 2, 3, 4, 5}) Tap(t);  // A B B C D E: six tiles
  Tap(6);                                   // the third B
  EXPECT_TRUE(level().gamePlaying);
  EXPECT_EQ(TrayKinds(), "ACDE");
}

TEST_F(TrayTest, ClearingTheBoardWins) {
  Load(Row(6));
  Kinds("AABBAB");
  for (int t = 0; t < 6; ++t) Tap(t);
  EXPECT_FALSE(level().gamePlaying);
  EXPECT_TRUE(std::all_of(level().tileUnits.begin(), level().tileUnits.end(),
                          [](auto& u) { return u.tileState == TileState::Removed; }));
  EXPECT_TRUE(level().trayItems.empty());
}

TEST_F(TrayTest, QuickEraseOfferedOnlyWithFewTilesAndNothingCovered) {
  Load(Row(9));
  std::vector<bool> offers;
  hub().QuickEraseButton.Add([&](bool on) { offers.push_back(on); });
  Kinds("ABCDEFGHI");
  for (int t = 0; t < 5; ++t) Tap(t);
  // 1..3 tiles in the tray and every board tile free: offered; a fourth withdraws it.
  EXPECT_EQ(offers, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(TrayTest, TapsAfterTheEndAreIgnored) {
  Load(Row(12));
  Kinds("ABCDEFGHIJKL");
  for (int t = 0; t < 7; ++t) Tap(t);
  ASSERT_FALSE(level().gamePlaying);
  Tap(8);
  EXPECT_EQ(unit(8).tileState, TileState::Active);
}

}  // namespace
}  // namespace kelvo::testing
