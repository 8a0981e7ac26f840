// The rules against the real level scene: random taps, undos, hints, shuffles and quick erases
// played through both must leave the same tiles, tray, helps and star progress every time, and
// every covered tile must be drawn as covered (shaded), no other.
#include "board/board_fixture.h"
#include "game/play.h"
#include "game/score.h"

namespace kelvo::testing {
namespace {

class PlayMatchesScene : public BoardTest {
 protected:
  bool lastOffer = false;

  // After the animations: the scene's view of the play against the model's.
  void Compare(game::Play& play, const std::string& after) {
    SCOPED_TRACE(after);
    play.Refresh();
    for (int t = 0; t < play.size(); ++t) {
      ASSERT_EQ(unit(t).tileState, play.state(t)) << "tile " << t;
      ASSERT_EQ(unit(t).spriteNumber, play.kind(t)) << "tile " << t;
      if (unit(t).tileState != TileState::Removed) {
        ASSERT_EQ(unit(t).tileScript->shadowTile->activeSelf(),
                  unit(t).tileState == TileState::Inactive)
            << "tile " << t << " is " << ToString(unit(t).tileState);
      }
    }
    ASSERT_EQ(level().trayItems, play.tray());
    ASSERT_EQ(level().undoTiles, play.undoList());
    ASSERT_EQ(level().tilesMatched, play.triplesMatched());
    ASSERT_EQ(level().helpUsed, play.helpsUsed());
    const int seconds = static_cast<int>(engine.timeSinceLevelLoad());
    ASSERT_FLOAT_EQ(level().GetStarsGotFraction(),
                    game::StarProgress(level().perTileScore, play.triplesMatched(),
                                       play.helpsUsed(), level().extra, seconds));
    const game::QuickEraseOffer offer = play.QuickEraseState();
    if (play.Judge() == game::Outcome::Playing && offer != game::QuickEraseOffer::Unchanged) {
      ASSERT_EQ(lastOffer, offer == game::QuickEraseOffer::Offer);
    }
  }

  void Hint(game::Play& play) {
    for (;;) {
      if (play.tray().empty()) return;
      play.CountHelp();
      const game::HintChoice choice = play.Hint();
      if (choice.sendHome >= 0) {
        play.SendHome(choice.sendHome);
        continue;
      }
      for (int t : choice.takes) play.Take(t), play.Refresh();
      return;
    }
  }
};

TEST_F(PlayMatchesScene, RandomActionsLeaveTheSameTilesTrayAndScore) {
  std::mt19937 rng(20270103);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(::testing::Message() << "board " << round);
    LevelLayout layout = RandomBoard(rng, round % 2 == 1);
    // High boards too, where the second layer up stops counting above layer 13.
    if (round % 4 >= 2)
      for (auto& t : layout.tiles) t.layer += 8;
    Load(layout);
    Random::Seed(round + 1);
    progress().coins = 100000;
    hub().QuickEraseButton.Add([this](bool on) { lastOffer = on; });
    const game::Board board = CoverBoardOf(layout);
    std::vector<int> kinds;
    for (const TileUnit& u : level().tileUnits) kinds.push_back(u.spriteNumber);
    game::Play play(board, kinds, level().capacity());
    ASSERT_NO_FATAL_FAILURE(Compare(play, "the deal"));

    for (int action = 0; action < 150 && play.Judge() == game::Outcome::Playing; ++action) {
      const int roll = std::uniform_int_distribution<>(0, 99)(rng);
      std::string what;
      if (roll < 12) {
        what = "undo";
        level().UndoChange();
        if (play.tray().empty())
          play.ForgetUndo();
        else if (play.UndoChoice() >= 0)
          play.SendHome(play.UndoChoice());
      } else if (roll < 18) {
        what = "hint";
        level().GiveHint();
        Hint(play);
      } else if (roll < 22) {
        what = "shuffle";
        // Both draw the same numbers from the shared generator.
        const Pcg32 before = Random::Engine();
        level().ShuffleItems();
        const Pcg32 after = Random::Engine();
        Random::Engine() = before;
        if (play.CanShuffle()) play.Shuffle();
        Random::Engine() = after;
      } else if (roll < 26 && lastOffer) {
        what = "quick erase";
        RunAction("quickErase");
        play.QuickErase();
      } else {
        std::vector<int> free;
        for (int t = 0; t < play.size(); ++t)
          if (play.state(t) == game::TileState::Active) free.push_back(t);
        ASSERT_FALSE(free.empty());
        int t = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(rng)];
        // Mostly a tile that joins its kind in the tray, so plays go on long enough to clear.
        for (int f : free)
          for (int inTray : play.tray())
            if (roll < 85 && play.kind(f) == play.kind(inTray)) t = f;
        what = "tap " + std::to_string(t);
        unit(t).tileScript->OnTileClick();
        play.Take(t);
      }
      engine.StepSeconds(2.5f);
      ASSERT_NO_FATAL_FAILURE(Compare(play, "action " + std::to_string(action) + ": " + what));
      ASSERT_EQ(level().gamePlaying, play.Judge() == game::Outcome::Playing) << what;
    }
  }
}

}  // namespace
}  // namespace kelvo::testing
