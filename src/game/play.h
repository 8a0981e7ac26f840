#pragma once
// One play of a level as rules: the tiles' states and kinds, the tray with its triples, the
// end of the level, and what each help chooses. The board view animates what this decides.
#include <vector>

#include "game/board.h"

namespace kelvo::game {

enum class TileState { Active = 0, Inactive = 1, InTray = 2, Removed = 3 };

// Where a taken tile goes in the tray.
struct TrayMove {
  int slot = 0;       // the slot it flies to (the tiles from there on move one slot right)
  int tripleAt = -1;  // the first slot of the triple it completes, or -1
};

enum class Outcome { Playing, Won, Lost };

// The quick erase is offered once nothing is covered and the tray holds at most three.
enum class QuickEraseOffer { Withdraw, Unchanged, Offer };

// One round of the hint: the newest tile goes home first (a cluttered tray), or these tiles
// are taken in order.
// The tray read from the left as the hint reads it: two neighbours of one kind make a pair, a
// tile whose right neighbour differs stands alone.
struct TrayRuns {
  std::vector<int> pairKinds, singleKinds;
};
TrayRuns ReadTrayRuns(const std::vector<int>& trayKinds);

struct HintChoice {
  int sendHome = -1;
  std::vector<int> takes;
};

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
