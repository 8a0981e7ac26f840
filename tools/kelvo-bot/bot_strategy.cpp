// The bot's built-in strategy: finish pairs, start kinds it can finish, never fill the tray
// when a safer tile exists, ask for a hint when it can pay (by default only when every tap is
// risky), and take the quick erase when it is offered.
#include <algorithm>
#include <vector>

#include "app/game_app.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "bot.h"
#include "online/api_manager.h"
#include "state/game_constants.h"
#include "state/progress.h"

namespace kelvo {

namespace {
// The best tile's score below which every tap risks the tray.
constexpr double kRisky = 0;

bool CanPayForHint(const Engine& engine) {
  const int referred = ApiManager::Referrals(engine);
  if (referred >= static_cast<int>(AbilityType::Hint)) return true;
  Progress* progress = engine.Service<Progress>();
  return progress && progress->coins >= GameConstants::HELP_COINS;
}

// The hint's first take could fill the tray before its second completes a triple.
bool HintIsSafe(const LevelScript& level) {
  const auto& tray = level.trayItems;
  for (std::size_t i = 0; i + 1 < tray.size(); ++i)
    if (level.tileUnits[tray[i]].spriteNumber == level.tileUnits[tray[i + 1]].spriteNumber)
      return true;
  return level.capacity() - static_cast<int>(tray.size()) >= 2;
}
}  // namespace

BotAction Bot::ChooseAction() {
  const LevelScript* level = PlayedLevel();
  if (!level || !level->gamePlaying) return {};
  if (ButtonShown(HelpButton::QuickErase)) return {"quick", -1, 0, "quick"};
  double score = 0;
  const int tile = ChooseTile(&score);
  const bool wanted = options_.hints == BotOptions::Hints::Always ||
                      (options_.hints == BotOptions::Hints::Risky && (tile < 0 || score < kRisky));
  if (wanted && !level->trayItems.empty() && !level->isAnimating && CanPayForHint(app_->engine()) &&
      HintIsSafe(*level))
    return {"hint", -1, 0, "hint"};
  if (tile < 0) return {};
  return {"tap", tile, 0, "tap:" + std::to_string(tile)};
}

int Bot::ChooseTile(double* bestOut) const {
  const LevelScript* level = PlayedLevel();
  if (!level || !level->gamePlaying) return -1;
  // Counts by kind: kinds are small numbers, so a flat table beats a map here.
  int kinds = 0;
  for (const auto& u : level->tileUnits) kinds = std::max(kinds, u.spriteNumber + 1);
  std::vector<int>& inTray = inTray_;
  std::vector<int>& free = freeOfKind_;
  inTray.assign(static_cast<std::size_t>(kinds), 0);
  free.assign(static_cast<std::size_t>(kinds), 0);
  for (int t : level->trayItems)
    ++inTray[static_cast<std::size_t>(level->tileUnits[t].spriteNumber)];
  for (const auto& u : level->tileUnits)
    if (u.tileState == TileState::Active) ++free[static_cast<std::size_t>(u.spriteNumber)];
  const int room = level->capacity() - static_cast<int>(level->trayItems.size());

  std::vector<std::pair<double, int>>& ranked = ranked_;
  ranked.clear();
  for (const auto& u : level->tileUnits) {
    if (u.tileState != TileState::Active) continue;
    const auto kind = static_cast<std::size_t>(u.spriteNumber);
    const int have = inTray[kind];
    const int freeOfKind = free[kind];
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
    ranked.push_back({-score, u.tileNumber});
  }
  // A free tile that lies under a higher one cannot be tapped: the finger reaches that one.
  std::sort(ranked.begin(), ranked.end());
  for (auto [negScore, tile] : ranked)
    if (CanTap(tile)) {
      if (bestOut) *bestOut = -negScore;
      return tile;
    }
  if (bestOut) *bestOut = -1e9;
  return -1;
}

}  // namespace kelvo
