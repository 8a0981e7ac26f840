#pragma once
// One play of a level as rules: the tiles' states and kinds, the tray with its triples, the
// end of the level, and what each help chooses. The board view animates what this decides.
#include <cstddef>
#include <vector>

#include "game/board.h"

namespace kelvo::game {

enum class TileState { Active = 0, Inactive = 1, InTray = 2, Removed = 3 };

// Where a taken tile goes in the tray.
struct TrayMove {
  int slot = 0;       // the slot it flies to (the tiles from there on move one slot right)
  int tripleAt = -1;  // the first slot of the triple it completes, or -1
};

// The rules' choices below read a play from its facts alone, so the board's level, which keeps
// them in its tile records, asks the same rules as Play does.

// The slot of a tile of `kind` taken into a tray of these kinds, in slot order: beside the
// first of its kind, or at the end.
TrayMove PlaceInTray(const std::vector<int>& trayKinds, int kind);

enum class Outcome { Playing, Won, Lost };

// A full tray loses; an empty one wins once no tile is left (`anyLeft`, asked only then).
template <class AnyLeft>
Outcome Judge(std::size_t trayCount, int capacity, AnyLeft anyLeft) {
  if (trayCount > 0)
    return static_cast<int>(trayCount) == capacity ? Outcome::Lost : Outcome::Playing;
  return anyLeft() ? Outcome::Playing : Outcome::Won;
}

// The quick erase is offered once nothing is covered and the tray holds at most three.
enum class QuickEraseOffer { Withdraw, Unchanged, Offer };

// `anyCovered` is asked only while the tray holds at most three.
template <class AnyCovered>
QuickEraseOffer OfferQuickErase(std::size_t trayCount, AnyCovered anyCovered) {
  if (trayCount > 3) return QuickEraseOffer::Withdraw;
  return anyCovered() ? QuickEraseOffer::Unchanged : QuickEraseOffer::Offer;
}

// Undo sends home the newest tile that can still go: the last of the undo list, or -1.
inline int UndoChoice(const std::vector<int>& undoList) {
  return undoList.empty() ? -1 : undoList.back();
}

// A shuffle needs two kinds among the tiles on the board.
bool HasTwoKinds(const std::vector<int>& boardKinds);
// The shuffle: the board's kinds, in tile order, redealt from the game's shared generator.
void Redeal(std::vector<int>& boardKinds);

// The tray read from the left as the hint reads it: two neighbours of one kind make a pair, a
// tile whose right neighbour differs stands alone.
struct TrayRuns {
  std::vector<int> pairKinds, singleKinds;
};
TrayRuns ReadTrayRuns(const std::vector<int>& trayKinds);

// One round of the hint: the newest tile goes home first (a cluttered tray), or these tiles
// are taken in order.
struct HintChoice {
  int sendHome = -1;
  std::vector<int> takes;
};

// The hint for `size` tiles whose kinds and states `kind(t)` and `state(t)` give, and this tray
// (tile numbers in slot order); `undoChoice` is the tile an undo would send home, or -1. Read
// through accessors so that a caller's own records need no copy.
template <class Kind, class State>
HintChoice ChooseHint(int size, Kind kind, State state, const std::vector<int>& tray,
                      int undoChoice) {
  HintChoice choice;
  if (tray.empty()) return choice;
  auto onBoard = [&](int t) {
    return state(t) == TileState::Active || state(t) == TileState::Inactive;
  };
  std::vector<int> freeList;
  for (int t = 0; t < size; ++t)
    if (state(t) == TileState::Active) freeList.push_back(t);

  std::vector<int> trayKinds;
  for (int t : tray) trayKinds.push_back(kind(t));
  const auto [pairKinds, singleKinds] = ReadTrayRuns(trayKinds);

  // The first tile of a kind other than `skip`: among the free ones in the order they were
  // listed, or among all on the board by number.
  auto freeOne = [&](int k, int skip = -1) {
    for (int t : freeList)
      if (t != skip && kind(t) == k) return t;
    return -1;
  };
  auto boardOne = [&](int k, int skip = -1) {
    for (int t = 0; t < size; ++t)
      if (t != skip && kind(t) == k && onBoard(t)) return t;
    return -1;
  };
  auto takeOne = [&](int t) {
    if (t < 0) return false;
    choice.takes = {t};
    return true;
  };
  auto takeTwo = [&](const auto& find, int k) {
    const int a = find(k, -1);
    const int b = a < 0 ? -1 : find(k, a);
    if (b < 0) return false;
    choice.takes = {a, b};
    return true;
  };

  if (pairKinds.empty()) {
    if (singleKinds.size() >= 5) {
      choice.sendHome = undoChoice;
      return choice;
    }
    if (!takeTwo(freeOne, trayKinds[0])) takeTwo(boardOne, trayKinds[0]);
    return choice;
  }
  if (pairKinds.size() == 1) {
    const int p = pairKinds[0];
    if (takeOne(freeOne(p))) return choice;
    if (!singleKinds.empty() && takeTwo(freeOne, singleKinds[0])) return choice;
    if (takeOne(boardOne(p))) return choice;
    if (!singleKinds.empty()) takeTwo(boardOne, singleKinds[0]);
    return choice;
  }
  const int p1 = pairKinds[0], p2 = pairKinds[1];
  if (takeOne(freeOne(p1)) || takeOne(freeOne(p2)) || takeOne(boardOne(p1))) return choice;
  takeOne(boardOne(p2));
  return choice;
}

class Play {
 public:
  // kinds by tile number; every tile starts covered until the first Refresh.
  Play(const Board& board, std::vector<int> kinds, int capacity);

  const Board& board() const { return *board_; }
  int size() const { return static_cast<int>(states_.size()); }
  int capacity() const { return capacity_; }
  TileState state(int tile) const { return states_[tile]; }
  int kind(int tile) const { return kinds_[tile]; }
  const std::vector<int>& kinds() const { return kinds_; }
  bool OnBoard(int tile) const {
    return states_[tile] == TileState::Active || states_[tile] == TileState::Inactive;
  }
  // Tile numbers in slot order.
  const std::vector<int>& tray() const { return tray_; }
  // The tiles an undo can still send home, oldest first.
  const std::vector<int>& undoList() const { return undo_; }
  int triplesMatched() const { return triples_; }
  int helpsUsed() const { return helps_; }

  // Every tile on the board is Active when nothing covers it, Inactive otherwise.
  void Refresh();
  // A tap on a free tile, or a take of the hint whatever the tile's state.
  TrayMove Take(int tile);
  Outcome Judge() const;

  // Undo: the newest tile of the tray that can go home, or -1.
  int UndoChoice() const;
  // An undo with an empty tray only forgets what a quick erase left to undo.
  void ForgetUndo() { undo_.clear(); }
  // Sends a tile of the tray home (free until the next Refresh) and counts a help.
  void SendHome(int tile);

  // Shuffle redeals the kinds on the board among its tiles; pointless below two kinds.
  bool CanShuffle() const;
  // Draws from the game's shared generator; returns the tiles redealt, by number.
  std::vector<int> Shuffle();

  QuickEraseOffer QuickEraseState() const;
  // Takes every tile still in play off at once; returns how many that was.
  int QuickErase();

  HintChoice Hint() const;
  void CountHelp() { ++helps_; }

 private:
  const Board* board_;
  std::vector<int> kinds_;
  std::vector<TileState> states_;
  std::vector<int> tray_, undo_;
  int capacity_ = 7;
  int triples_ = 0, helps_ = 0;
};

}  // namespace kelvo::game
