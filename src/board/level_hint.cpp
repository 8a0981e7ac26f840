// The hint: completes a kind of the tray with tiles from the board, taken as taps would.
#include "board/level_script.h"
#include "game/play.h"

namespace kelvo {

namespace {
constexpr int kNone = -1;

// The first tile of `kind` other than `skip` that passes `ok`: in the order of `list`, or of
// the tile numbers when there is no list.
template <class Pred>
int FindFirst(const std::vector<TileUnit>& units, const std::vector<int>* list, int kind, int skip,
              Pred ok) {
  const int n = list ? static_cast<int>(list->size()) : static_cast<int>(units.size());
  for (int i = 0; i < n; ++i) {
    const int t = list ? (*list)[i] : i;
    if (t != skip && units[t].spriteNumber == kind && ok(units[t])) return t;
  }
  return kNone;
}
}  // namespace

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

  // The free list is taken once: the takes below do not refresh it.
  std::vector<int> freeList;
  for (const TileUnit& u : tileUnits)
    if (u.tileState == TileState::Active) freeList.push_back(u.tileNumber);

  std::vector<int> trayKinds;
  for (int t : trayItems) trayKinds.push_back(tileUnits[t].spriteNumber);
  const auto [pairKinds, singleKinds] = game::ReadTrayRuns(trayKinds);

  auto any = [](const TileUnit&) { return true; };
  auto onBoard = [](const TileUnit& u) {
    return u.tileState == TileState::Active || u.tileState == TileState::Inactive;
  };
  auto freeOne = [&](int kind, int skip = kNone) {
    return FindFirst(tileUnits, &freeList, kind, skip, any);
  };
  auto boardOne = [&](int kind, int skip = kNone) {
    return FindFirst(tileUnits, nullptr, kind, skip, onBoard);
  };
  // Takes a tile the way a tap does (whatever its state, without the tap's sound).
  auto takeOne = [this](int t) {
    if (t == kNone) return false;
    OnTileClicked(t);
    return true;
  };
  auto takeTwo = [this](int first, int second) {
    if (first == kNone || second == kNone) return false;
    OnTileClicked(first);
    OnTileClicked(second);
    return true;
  };
  auto freeTwo = [&](int kind) {
    const int a = freeOne(kind);
    return takeTwo(a, a == kNone ? kNone : freeOne(kind, a));
  };
  auto boardTwo = [&](int kind) {
    const int a = boardOne(kind);
    return takeTwo(a, a == kNone ? kNone : boardOne(kind, a));
  };

  if (pairKinds.empty()) {
    if (singleKinds.size() >= 5) {
      // A cluttered tray: the newest tile goes home for free, then the hint starts over as a
      // hint of its own (charged and counted again).
      const std::size_t before = trayItems.size();
      UndoBack();
      return trayItems.size() < before;
    }
    const int k = trayKinds[0];
    if (!freeTwo(k)) boardTwo(k);
    return false;
  }
  if (pairKinds.size() == 1) {
    const int p = pairKinds[0];
    if (takeOne(freeOne(p))) return false;
    if (!singleKinds.empty() && freeTwo(singleKinds[0])) return false;
    if (takeOne(boardOne(p))) return false;
    if (!singleKinds.empty()) boardTwo(singleKinds[0]);
    return false;
  }
  const int p1 = pairKinds[0], p2 = pairKinds[1];
  if (takeOne(freeOne(p1)) || takeOne(freeOne(p2)) || takeOne(boardOne(p1))) return false;
  takeOne(boardOne(p2));
  return false;
}

}  // namespace kelvo
