// The tray: placing a taken tile next to its kind, removing triples, and the end-of-level check.
#include <algorithm>

#include "board/level_script.h"
#include "board/tile.h"
#include "platform/core/tween.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"

namespace kelvo {

namespace {
Ease TrayEase() {
  return GameManager::Instance ? GameManager::Instance->easeType : Ease::OutBack;
}

// Whether some tile matches, looking first where a match was found last time: a board is
// cleared in order, so that tile or one soon after it usually still matches, and a check
// after each tap stays short on a big board.
template <class Match>
bool AnyTile(const std::vector<TileUnit>& units, std::size_t& from, Match match) {
  const std::size_t n = units.size();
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
  engine().tweens().StopByTag(u.id);
  if (slot < 0 || slot >= capacity()) return;
  engine()
      .tweens()
      .Move(*u.tile, traySlots[slot]->transform().position(), duration)
      .SetEase(TrayEase())
      .SetTag(u.id);
}

void LevelScript::AddToTray(int num) {
  const std::vector<int> B = trayItems;
  const int c = static_cast<int>(B.size());
  const int K = tileUnits[num].spriteNumber;
  auto kind = [this](int t) { return tileUnits[t].spriteNumber; };
  const float s = Speed();
  std::vector<int> L;

  for (int k = 0;; ++k) {
    if (k >= c) {
      L.push_back(num);
      MoveToSlot(num, c, 0.4f * s);
      break;
    }
    if (k < c - 1 && kind(B[k]) == K && kind(B[k + 1]) == K) {
      // The third of its kind: the triple leaves and the tail closes the gap.
      for (int m = k + 2; m < c; ++m) L.push_back(B[m]);
      MoveToSlot(num, k + 2, 0.4f * s);
      DeactivateThreeSimilarTilesAnimation(tileUnits[B[k]], tileUnits[B[k + 1]], tileUnits[num]);
      for (int m = k + 2; m < c; ++m) MoveToSlot(B[m], m + 1, 0.4f * s);
      for (int m = k; m <= c - 3; ++m) {
        TileUnit& u = tileUnits[B[m + 2]];
        engine()
            .tweens()
            .Move(*u.tile, traySlots[m]->transform().position(), 0.2f * s)
            .SetEase(TrayEase())
            .SetDelay(0.6f * s)
            .SetTag(u.id);
      }
      trayItems = L;
      CheckIsActive.Raise();
      CheckTiles(0);
      return;
    }
    L.push_back(B[k]);
    if (kind(B[k]) == K) {
      L.push_back(num);
      for (int m = k + 1; m < c; ++m) L.push_back(B[m]);
      MoveToSlot(num, k + 1, 0.4f * s);
      for (int m = k + 1; m < c; ++m) MoveToSlot(B[m], m + 1, 0.4f * s);
      break;
    }
  }
  trayItems = L;
  undoTiles.push_back(num);
  CheckIsActive.Raise();
  CheckEndGame();
}

void LevelScript::DeactivateThreeSimilarTilesAnimation(TileUnit& a, TileUnit& b, TileUnit& c) {
  a.tileState = b.tileState = c.tileState = TileState::Removed;
  const float s = Speed();
  const float durations[3] = {0.4f, 0.3f, 0.2f};
  TileUnit* units[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    GameObject* obj = units[i]->tile;
    engine()
        .tweens()
        .Scale(*obj, {0, 0, 0}, durations[i] * s)
        .SetDelay(0.4f * s)
        .SetEase(TrayEase())
        .OnComplete([obj] { obj->SetActive(false); });
  }
  EraseFirst(undoTiles, a.tileNumber);
  EraseFirst(undoTiles, b.tileNumber);
}

void LevelScript::CheckTiles(int) {
  GameManager* gm = GameManager::Instance;
  if (gm) gm->AddCoins(1);
  tilesMatched += 1;
  CheckEndGame();
  AudioManager::Play(engine(), SoundEnum::star);
  if (gm) {
    gm->CheckButtonText.Raise();
    gm->UpdateStars.Raise();
  }
}

void LevelScript::CheckEndGame() {
  isAnimating = false;
  if (holdEndCheck_) {
    endCheckHeld_ = true;
    return;
  }
  if (!trayItems.empty()) {
    if (static_cast<int>(trayItems.size()) == capacity()) {
      EndGame();
    } else {
      CheckAllActiveToEnd();
    }
    return;
  }
  const bool anyLeft = AnyTile(tileUnits, leftSeen_,
                               [](const TileUnit& u) { return u.tileState != TileState::Removed; });
  if (anyLeft) {
    CheckAllActiveToEnd();
  } else {
    GameWon();
  }
}

void LevelScript::CheckAllActiveToEnd() {
  GameManager* gm = GameManager::Instance;
  if (trayItems.size() > 3) {
    if (gm) gm->QuickEraseButton.Raise(false);
    return;
  }
  const bool anyCovered = AnyTile(tileUnits, coveredSeen_, [](const TileUnit& u) {
    return u.tileState == TileState::Inactive;
  });
  if (anyCovered || !gamePlaying) return;
  if (gm) gm->QuickEraseButton.Raise(true);
}

void LevelScript::CheckTrayTilesPositions() {
  for (std::size_t k = 0; k < trayItems.size() && k < traySlots.size(); ++k) {
    Transform& t = tileUnits[trayItems[k]].tile->transform();
    const Vec3 target = traySlots[k]->transform().position();
    if (!(t.position() == target)) t.SetPosition(target);
  }
}

}  // namespace kelvo
