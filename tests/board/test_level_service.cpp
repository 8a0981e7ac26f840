// A level is found through its own engine, and its tiles are handed their level: two engines
// in one process each play their own board.
#include "board_fixture.h"

namespace kelvo::testing {
namespace {

using LevelServiceTest = BoardTest;

// The second engine gets six tiles against the fixture's three, so the size check shows whose
// board the lookup returned. Each of those tiles must point back at that engine's script, and one
// tap in the fixture's engine must fill only the fixture's tray.
TEST_F(LevelServiceTest, TwoEnginesEachPlayTheirOwnLevel) {
  Load(Row(3));
  Engine other;
  other.SetSceneList({{"Menu", [](Engine&) {}},
                      {"Level", [](Engine& e) { BuildLevelScene(e, Row(6)); }},
                      {"UI", BuildLevelUiScene}});
  other.LoadScene(1);
  other.ApplyPendingLoads();
  other.Step();

  LevelScript* mine = engine.Service<LevelScript>();
  LevelScript* theirs = other.Service<LevelScript>();
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(mine, theirs);
  ASSERT_EQ(theirs->tileUnits.size(), 6u);
  for (const TileUnit& u : theirs->tileUnits) EXPECT_EQ(u.tileScript->level, theirs);

  Tap(0);
  EXPECT_EQ(mine->trayItems.size(), 1u);
  EXPECT_TRUE(theirs->trayItems.empty()) << "a tap in one engine never reaches the other";
}

TEST_F(LevelServiceTest, TheLevelIsWithdrawnWithItsScene) {
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  LevelScript* first = engine.Service<LevelScript>();
  ASSERT_NE(first, nullptr);
  engine.LoadScene(0);
  engine.ApplyPendingLoads();
  engine.Step();
  // Scene 0 holds no level, so the lookup must give null here, not the script of the scene just
  // left. Scene 2 then provides a new one, numbered by its scene index.
  EXPECT_EQ(engine.Service<LevelScript>(), nullptr);
  engine.LoadScene(2);
  engine.ApplyPendingLoads();
  engine.Step();
  ASSERT_NE(engine.Service<LevelScript>(), nullptr);
  EXPECT_EQ(engine.Service<LevelScript>()->currentLevel, 2);
}

}  // namespace
}  // namespace kelvo::testing
