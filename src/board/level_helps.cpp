// The helps that change the board: undo, shuffle and the quick erase, and what a help costs.
#include <algorithm>
#include <utility>

#include "board/help_price_script.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "game/play.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"
#include "state/audio_manager.h"
#include "state/game_constants.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/toast.h"

namespace kelvo {

LevelScript::Payment LevelScript::Charge(AbilityType help, AdFor adFor) {
  if (HelpPriceScript::IsFree(engine(), help)) return Payment::Free;
  const int price = HelpPriceScript::PriceOf(help);
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (!gameEvents) return Payment::Refused;
  if (progress->coins < price) {
    gameEvents->adFor = adFor;
    gameEvents->adHelp = adFor == AdFor::Help ? help : AbilityType::None;
    gameEvents->OpenPanel.Raise(PanelType::MiniShop);
    return Payment::Refused;
  }
  progress->AddCoins(-price);
  return Payment::Paid;
}

bool LevelScript::PayForHelp(AbilityType freeFrom) {
  const Payment p = Charge(freeFrom, AdFor::Help);
  if (p == Payment::Paid) engine().Service<GameEvents>()->CheckButtonText.Raise();
  return p != Payment::Refused;
}

void LevelScript::HelpAfterAd() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents) return;
  // The ad paid the help's coins: the help itself follows, as if pressed again.
  const AbilityType help = std::exchange(gameEvents->adHelp, AbilityType::None);
  switch (help) {
    case AbilityType::Undo:
      UndoChange();
      break;
    case AbilityType::Shuffle:
      ShuffleItems();
      break;
    case AbilityType::Hint:
      GiveHint();
      break;
    default:
      break;
  }
}

void LevelScript::SayHelpCannotAct(const char* why) {
  Toast::Show(engine(), why);
}

void LevelScript::UndoChange() {
  if (!gamePlaying) return;
  if (trayItems.empty()) {
    undoTiles.clear();
    SayHelpCannotAct(kNothingToUndo);
    return;
  }
  if (!PayForHelp(AbilityType::Undo)) return;
  UndoBack();
}

void LevelScript::UndoBack() {
  const int t = game::UndoChoice(undoTiles);
  if (t < 0) return;
  helpUsed += 1;
  TileUnit& u = tileUnits[t];
  u.tileScript->ChangeLayerToOriginal();
  u.tileState = TileState::Active;
  RemoveFromTray(t);
  if (events()) events()->helpUsed.Raise(currentLevel, AbilityType::Undo);
}

void LevelScript::RemoveFromTray(int num) {
  std::vector<int> L;
  std::size_t slot = 0;
  while (slot < trayItems.size() && trayItems[slot] != num) L.push_back(trayItems[slot++]);
  if (slot == trayItems.size()) {
    trayItems = L;
    EraseFirst(undoTiles, num);
    return;
  }
  isAnimating = true;
  const float s = Speed();
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  TweenManager& tweens = engine().tweens();
  // Tiles still moving land first, so every slide starts where the earlier move ends.
  const TileUnit& home = tileUnits[num];
  tweens.CompleteByTag(home.id);
  tweens.Move(*home.tile, {home.initialPosition.x, home.initialPosition.y, 0}, 0.3f * s)
      .SetEase(settings ? settings->easeType : Ease::OutBack)

      .SetTag(home.id)
      .OnComplete([this] { CheckIsActiveFunction(); });
  for (std::size_t j = slot + 1; j < trayItems.size(); ++j) {
    const TileUnit& u = tileUnits[trayItems[j]];
    L.push_back(trayItems[j]);
    tweens.CompleteByTag(u.id);
    tweens.Move(*u.tile, traySlots[j - 1]->transform().position(), 0.3f * s).SetTag(u.id);
  }
  trayItems = L;
  EraseFirst(undoTiles, num);
}

void LevelScript::CheckIsActiveFunction() {
  isAnimating = false;
  CheckIsActive.Raise();
  CheckAllActiveToEnd();
}

void LevelScript::ShuffleItems() {
  if (!gamePlaying) return;
  std::vector<TileUnit*> onBoard;
  std::vector<int> K;
  for (TileUnit& u : tileUnits) {
    if (u.tileState == TileState::Active || u.tileState == TileState::Inactive) {
      onBoard.push_back(&u);
      K.push_back(u.spriteNumber);
    }
  }
  // Nothing to shuffle is nothing to pay for: fewer than two kinds left on the board, which
  // includes the quick erase's wait before the win (it has removed every tile).
  if (!game::HasTwoKinds(K)) {
    SayHelpCannotAct(kNothingToShuffle);
    return;
  }
  if (!PayForHelp(AbilityType::Shuffle)) return;
  if (events()) events()->helpUsed.Raise(currentLevel, AbilityType::Shuffle);
  const int n = static_cast<int>(K.size());
  game::Redeal(K);
  Progress* progress = engine().Service<Progress>();
  for (int i = 0; i < n; ++i) {
    onBoard[i]->spriteNumber = K[i];
    if (onBoard[i]->spriteRenderer && progress && K[i] >= 0 &&
        K[i] < static_cast<int>(progress->sprites.size()))
      onBoard[i]->spriteRenderer->sprite = progress->sprites[K[i]];
  }
  helpUsed += 1;
}

void LevelScript::QuickDeactivate() {
  trayItems.clear();
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (gameEvents) gameEvents->QuickEraseButton.Raise(false);
  const float s = Speed();
  int paid = 0;
  for (TileUnit& u : tileUnits) {
    // Every tile still in play pays and shrinks, a covered one too: an undo can put a tile
    // back over another while the offer is still on screen.
    if (u.tileState == TileState::Removed) continue;
    ++paid;
    // The shrink must be the tile's last animation: a pop-in still running would bring the
    // tile back to full size.
    engine().tweens().StopFor(u.tile);
    engine().tweens().Scale(*u.tile, {0, 0, 0}, Random::Range(0.f, 2 * s));
  }
  for (TileUnit& u : tileUnits) u.tileState = TileState::Removed;
  if (gameEvents) progress->AddCoins(paid);
  AudioManager::Play(engine(), SoundEnum::deactivate2);
  tilesMatched = static_cast<int>(tileUnits.size()) / 3;
  if (gameEvents) gameEvents->UpdateStars.Raise();
  Invoke("CheckEndGame", s, [this] { CheckEndGame(); });
}

}  // namespace kelvo
