// The bot's built-in strategy: finish pairs, start kinds it can finish, and never fill the
// tray when a safer tile exists.
#include <map>

#include "board/level_script.h"
#include "board/tile.h"
#include "bot.h"

namespace kelvo {

int Bot::ChooseTile() const {
  const LevelScript* level = LevelScript::Instance;
  if (!level || !level->gamePlaying) return -1;
  std::map<int, int> inTray, free;
  for (int t : level->inBoxItems) ++inTray[level->tileUnits[t].spriteNumber];
  for (const auto& u : level->tileUnits)
    if (u.tileState == TileState::Active) ++free[u.spriteNumber];
  const int room = level->capacity() - static_cast<int>(level->inBoxItems.size());

  int best = -1;
  double bestScore = -1e9;
  for (const auto& u : level->tileUnits) {
    if (u.tileState != TileState::Active) continue;
    const int kind = u.spriteNumber;
    const int have = inTray.count(kind) ? inTray.at(kind) : 0;
    const int freeOfKind = free.at(kind);
    double score = 0;
    if (have == 2) {
      score = 1000;  // completes a triple
    } else if (have == 1) {
      score = freeOfKind >= 2 ? 500 : 200;  // the triple can be finished from the board
      if (room <= 2 && freeOfKind < 2) score = -100;
    } else {
      // Opening a new kind costs room; worth it when the board holds its partners.
      score = 50 * std::min(freeOfKind - 1, 2);
      if (room <= 2) score -= 400;
      if (room <= 3 && freeOfKind < 3) score -= 200;
    }
    // Prefer uncovering: higher layers first, as they hide the most.
    score += u.tileScript->layer * 3;
    score -= u.tileNumber * 1e-4;  // stable choice
    if (score > bestScore) bestScore = score, best = u.tileNumber;
  }
  return best;
}

}  // namespace kelvo
