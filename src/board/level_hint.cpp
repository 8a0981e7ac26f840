// The hint: completes a kind of the tray with tiles from the board, taken as taps would.
#include "board/level_script.h"
#include "game/play.h"

namespace kelvo {

void LevelScript::GiveHint() {
  // The hint completes what the tray holds: with nothing there it has nothing to go on.
  if (gamePlaying && trayItems.empty()) {
    SayHelpCannotAct(kHintNeedsATile);
    return;
  }
  // The first of two takes may fill the tray that the second empties again: the end of the
  // level is checked once, after every take.
  holdEndCheck_ = true;
  while (HintRound()) {
  }
  holdEndCheck_ = false;
  if (endCheckHeld_) {
    endCheckHeld_ = false;
    CheckEndGame();
  }
}

bool LevelScript::HintRound() {
  if (!gamePlaying || trayItems.empty()) return false;
  if (!PayForHelp(AbilityType::Hint)) return false;
  helpUsed += 1;
  if (events()) events()->helpUsed.Raise(currentLevel, AbilityType::Hint);

  // The choice is made once: the takes below do not refresh the free tiles it read.
  const game::HintChoice choice = game::ChooseHint(
      static_cast<int>(tileUnits.size()), [this](int t) { return tileUnits[t].spriteNumber; },
      [this](int t) { return tileUnits[t].tileState; }, trayItems, game::UndoChoice(undoTiles));
  if (choice.sendHome >= 0) {
    // A cluttered tray: the newest tile goes home for free, then the hint starts over as a
    // hint of its own (charged and counted again).
    const std::size_t before = trayItems.size();
    UndoBack();
    return trayItems.size() < before;
  }
  // Taken the way a tap takes a tile (whatever its state, without the tap's sound).
  for (int t : choice.takes) OnTileClicked(t);
  return false;
}

}  // namespace kelvo
