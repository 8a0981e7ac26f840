// The re-test after a change visits only the tiles near what changed; at every raise of
// CheckIsActive it must leave exactly the states a re-test of every tile gives, whatever the
// board and the actions (taps, undo while tiles fly, the extra chance, hints, shuffles).
#include "board_fixture.h"

namespace kelvo::testing {
namespace {

class RetestTest : public BoardTest {
 protected:
  int raises = 0;
  int mismatches = 0;

  // Runs after the level's own handler: the states it left must survive a full re-test.
  void CompareAtEveryRaise() {
    level().CheckIsActive.Add([this] {
      ++raises;
      std::vector<TileState> incremental;
      std::vector<bool> shaded;
      for (auto& u : level().tileUnits) {
        incremental.push_back(u.tileState);
        shaded.push_back(u.tileScript->shadowTile->activeSelf());
      }
      level().RetestAllTiles();
      for (std::size_t i = 0; i < incremental.size(); ++i) {
        const TileUnit& u = level().tileUnits[i];
        if (u.tileState == incremental[i] && u.tileScript->shadowTile->activeSelf() == shaded[i])
          continue;
        ++mismatches;
        ADD_FAILURE() << "tile " << i << " is " << ToString(incremental[i])
                      << " after the re-test of changes, " << ToString(u.tileState)
                      << " after a full one";
      }
    });
  }
};

TEST_F(RetestTest, ChangedTilesOnlyGiveTheFullRetestsStates) {
  std::mt19937 rng(20261223);
  for (int board = 0; board < 24 && mismatches == 0; ++board) {
    const bool nextLayer = board % 2 == 1;
    Load(RandomBoard(rng, nextLayer));
    Random::Seed(board + 1);
    progress().coins = 100000;
    CompareAtEveryRaise();
    for (int action = 0; action < 120 && mismatches == 0; ++action) {
      const int roll = std::uniform_int_distribution<>(0, 99)(rng);
      const bool cleared = std::all_of(level().tileUnits.begin(), level().tileUnits.end(),
                                       [](auto& u) { return u.tileState == TileState::Removed; });
      if (cleared) break;
      if (!level().gamePlaying) {
        level().TryAgain();  // the tray's tiles go home at once, re-tested a frame later
      } else if (roll < 12) {
        level().UndoChange();  // the tile flies home: taps may come before it lands
      } else if (roll < 16) {
        level().GiveHint();
      } else if (roll < 18) {
        level().ShuffleItems();
      } else {
        std::vector<int> free;
        for (auto& u : level().tileUnits)
          if (u.tileState == TileState::Active) free.push_back(u.tileNumber);
        if (free.empty()) break;
        // Straight to the tile: whatever a panel on screen would catch.
        unit(free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng)])
            .tileScript->OnTileClick();
      }
      // Sometimes several actions in one frame, sometimes the animations end.
      const int frames = std::uniform_int_distribution<>(0, 3)(rng) == 0 ? 40 : 1;
      for (int f = 0; f < frames; ++f) engine.Step();
    }
  }
  EXPECT_GT(raises, 500);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kelvo::testing
