// The tray: placing a taken tile next to its kind, removing triples, and the end-of-level check.
#include <algorithm>

#include "board/level_script.h"
#include "board/tile.h"
#include "game/play.h"
#include "platform/core/tween.h"
#include "state/audio_manager.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {

namespace {
Ease TrayEase(const Engine& engine) {
  const PlayerSettings* settings = engine.Service<PlayerSettings>();
  return settings ? settings->easeType : Ease::OutBack;
}

// Whether some tile matches, looking first where a match was found last time: a board is
// cleared in order, so that tile or one soon after it usually still matches, and a check
// after each tap stays short on a big board.
template <class Match>
bool AnyTile(const std::vector<TileUnit>& units, std::size_t& from, Match match) {
  // The search wraps around: with 10 units and from = 7 it tries 7 to 9, then 0 to 6. A match
  // moves from to its index; without one, each unit has been tried and from stays.
  const std::size_t n = units.size();
  // The remembered index may lie past the end of the list; an empty list falls through to false.
  if (from >= n) from = 0;
  for (std::size_t i = from; i < n; ++i)
    if (match(units[i])) return from = i, true;
  for (std::size_t i = 0; i < from; ++i)
    if (match(units[i])) return from = i, true;
  return false;
}
}  // namespace

void LevelScript::MoveToSlot(int tile, int slot, float duration) {
  TileUnit& u = tileUnits[tile];
  // Comes before the range check, so a tile sent to a slot that does not exist still drops its
  // earlier move.
  engine().tweens().StopByTag(u.id);
  // The hint can add to a full tray while the end check is held. With 7 slots the shift may then
  // ask for slot 7, and no move starts.
  if (slot < 0 || slot >= capacity()) return;
  engine()
      .tweens()
      .Move(*u.tile, traySlots[slot]->transform().position(), duration)
      .SetEase(TrayEase(engine()))
      .SetTag(u.id);
}

void LevelScript::AddToTray(int num) {
  // A copy, so the indices below keep meaning the tray as it was before this tile.
  const std::vector<int> B = trayItems;
  const int c = static_cast<int>(B.size());
  std::vector<int> trayKinds;
  for (int t : B) trayKinds.push_back(tileUnits[t].spriteNumber);
  const game::TrayMove move = game::PlaceInTray(trayKinds, tileUnits[num].spriteNumber);
  const float s = Speed();

  // tripleAt is the index of the first of the two matching tiles already in the tray, negative
  // when there is no triple.
  if (const int k = move.tripleAt; k >= 0) {
    // The third of its kind: the triple leaves and the tail closes the gap.
    MoveToSlot(num, move.slot, 0.4f * s);
    DeactivateThreeSimilarTilesAnimation(tileUnits[B[k]], tileUnits[B[k + 1]], tileUnits[num]);
    // First the tail makes room, then it closes up. With four tiles and k = 0, tiles 2 and 3 move
    // to slots 3 and 4, and after the delay to slots 0 and 1.
    for (int m = k + 2; m < c; ++m) MoveToSlot(B[m], m + 1, 0.4f * s);
    for (int m = k; m <= c - 3; ++m) {
      TileUnit& u = tileUnits[B[m + 2]];
      // Waits until 0.6, after the shift of 0.4 has ended and while the triple is shrinking. The
      // move carries the tile's tag, so a later MoveToSlot also cancels it while it is still
      // waiting.
      engine()
          .tweens()
          .Move(*u.tile, traySlots[m]->transform().position(), 0.2f * s)
          .SetEase(TrayEase(engine()))
          .SetDelay(0.6f * s)
          .SetTag(u.id);
    }
    // Two entries go, not three: the tile just taken was never inserted.
    trayItems.erase(trayItems.begin() + k, trayItems.begin() + k + 2);
    CheckIsActive.Raise();
    CheckTiles(0);
    return;
  }
  MoveToSlot(num, move.slot, 0.4f * s);
  for (int m = move.slot; m < c; ++m) MoveToSlot(B[m], m + 1, 0.4f * s);
  trayItems.insert(trayItems.begin() + move.slot, num);
  // Reached only without a triple, so a tile that completes one cannot be undone.
  undoTiles.push_back(num);
  // Raised before the end check, which reads the tile states that the re-test updates.
  CheckIsActive.Raise();
  CheckEndGame();
}

void LevelScript::DeactivateThreeSimilarTilesAnimation(TileUnit& a, TileUnit& b, TileUnit& c) {
  // The state changes at once, though the objects stay visible until they have shrunk. The end
  // check can thus see a win while the last triple is still animating.
  a.tileState = b.tileState = c.tileState = TileState::Removed;
  const float s = Speed();
  const float durations[3] = {0.4f, 0.3f, 0.2f};
  TileUnit* units[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    GameObject* obj = units[i]->tile;
    // The delay of 0.4 matches the flight of the third tile, so it lands before shrinking. The
    // three then vanish one after another: c at 0.6, b at 0.7 and a at 0.8, each times the speed
    // factor.
    engine()
        .tweens()
        .Scale(*obj, {0, 0, 0}, durations[i] * s)
        .SetDelay(0.4f * s)
        .SetEase(TrayEase(engine()))
        .OnComplete([obj] { obj->SetActive(false); });
  }
  // c needs no erasing, as AddToTray does not list the tile that completes a triple.
  EraseFirst(undoTiles, a.tileNumber);
  EraseFirst(undoTiles, b.tileNumber);
}

void LevelScript::CheckTiles(int) {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (gameEvents) progress->AddCoins(1);
  // Counted before the end check, and before UpdateStars has the header read the stars again.
  tilesMatched += 1;
  CheckEndGame();
  AudioManager::Play(engine(), SoundEnum::star);
  if (gameEvents) {
    gameEvents->CheckButtonText.Raise();
    gameEvents->UpdateStars.Raise();
  }
}

void LevelScript::CheckEndGame() {
  isAnimating = false;
  // However many takes arrive while held, they leave one flag, and GiveHint runs a single check
  // for them afterwards.
  if (holdEndCheck_) {
    endCheckHeld_ = true;
    return;
  }
  const auto anyLeft = [this] {
    return AnyTile(tileUnits, leftSeen_,
                   [](const TileUnit& u) { return u.tileState != TileState::Removed; });
  };
  // GameWon and EndGame return at once when play is over, so a repeated verdict does not pay or
  // report twice.
  switch (game::Judge(trayItems.size(), capacity(), anyLeft)) {
    case game::Outcome::Lost:
      EndGame();
      break;
    case game::Outcome::Won:
      GameWon();
      break;
    case game::Outcome::Playing:
      CheckAllActiveToEnd();
      break;
  }
}

// Inactive stands for a covered tile, so the answer depends on the blocking re-test having run
// first.
void LevelScript::CheckAllActiveToEnd() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  const auto anyCovered = [this] {
    return AnyTile(tileUnits, coveredSeen_,
                   [](const TileUnit& u) { return u.tileState == TileState::Inactive; });
  };
  switch (game::OfferQuickErase(trayItems.size(), anyCovered)) {
    case game::QuickEraseOffer::Withdraw:
      if (gameEvents) gameEvents->QuickEraseButton.Raise(false);
      break;
    case game::QuickEraseOffer::Unchanged:
      break;
    case game::QuickEraseOffer::Offer:
      // Withdrawing the button needs no such condition, but offering it requires a play in
      // progress.
      if (gamePlaying && gameEvents) gameEvents->QuickEraseButton.Raise(true);
      break;
  }
}

// Puts each tray tile straight onto its slot, without animation. The loop ends with the shorter
// list, so tiles beyond the last slot stay where they are.
void LevelScript::CheckTrayTilesPositions() {
  for (std::size_t k = 0; k < trayItems.size() && k < traySlots.size(); ++k) {
    Transform& t = tileUnits[trayItems[k]].tile->transform();
    const Vec3 target = traySlots[k]->transform().position();
    if (!(t.position() == target)) t.SetPosition(target);
  }
}

}  // namespace kelvo
