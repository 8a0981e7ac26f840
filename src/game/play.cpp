/*
 * Runs one play as changes to tile states, without drawing. tray_ keeps slot order and undo_ the
 * order of taking. Take puts a tile in the tray or removes it with its pair, and SendHome brings
 * one back. Neither works out which tiles are covered now, so Refresh must follow before Active
 * and Inactive can be relied on.
 */
#include "game/play.h"

#include <algorithm>
#include <functional>

#include "platform/core/random.h"

namespace kelvo::game {

namespace {
void EraseFirst(std::vector<int>& list, int value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}
}  // namespace

// states_ takes its size from kinds_, which works because kinds_ is declared first. The board is
// only pointed to and must outlive the play.
Play::Play(const Board& board, std::vector<int> kinds, int capacity)
    : board_(&board),
      kinds_(std::move(kinds)),
      states_(kinds_.size(), TileState::Inactive),
      capacity_(capacity) {}

void Play::Refresh() {
  // Rewriting states during the loop cannot change a later answer, as OnBoard accepts Active and
  // Inactive alike.
  auto on = [this](int t) { return OnBoard(t); };
  for (int t = 0; t < size(); ++t)
    if (OnBoard(t)) states_[t] = board_->Covered(t, on) ? TileState::Inactive : TileState::Active;
}

// With 4 4 7 in the tray, another 4 gives slot 2 and a triple at 0, while a 7 or an absent 9 gives
// slot 3.
TrayMove PlaceInTray(const std::vector<int>& trayKinds, int kind) {
  const int c = static_cast<int>(trayKinds.size());
  int first = 0;
  while (first < c && trayKinds[first] != kind) ++first;
  // The third of its kind: the triple leaves and the tail closes the gap.
  if (first < c - 1 && trayKinds[first + 1] == kind) return {first + 2, first};
  return {first < c ? first + 1 : c, -1};
}

TrayMove Play::Take(int tile) {
  states_[tile] = TileState::InTray;
  std::vector<int> trayKinds;
  for (int t : tray_) trayKinds.push_back(kinds_[t]);
  const TrayMove move = PlaceInTray(trayKinds, kinds_[tile]);
  if (move.tripleAt >= 0) {
    const int first = move.tripleAt;
    // Both numbers are read before the erase closes their slots. The taken tile itself enters
    // neither tray_ nor undo_.
    const int a = tray_[first], b = tray_[first + 1];
    states_[a] = states_[b] = states_[tile] = TileState::Removed;
    tray_.erase(tray_.begin() + first, tray_.begin() + first + 2);
    EraseFirst(undo_, a);
    EraseFirst(undo_, b);
    ++triples_;
    return move;
  }
  tray_.insert(tray_.begin() + move.slot, tile);
  undo_.push_back(tile);
  return move;
}

Outcome Play::Judge() const {
  return game::Judge(tray_.size(), capacity_, [this] {
    return std::any_of(states_.begin(), states_.end(),
                       [](TileState s) { return s != TileState::Removed; });
  });
}

int Play::UndoChoice() const {
  return game::UndoChoice(undo_);
}

void Play::SendHome(int tile) {
  ++helps_;
  states_[tile] = TileState::Active;
  EraseFirst(tray_, tile);
  EraseFirst(undo_, tile);
}

// Comparing neighbours is enough: if no two differ, the whole list is one kind.
bool HasTwoKinds(const std::vector<int>& boardKinds) {
  return std::adjacent_find(boardKinds.begin(), boardKinds.end(), std::not_equal_to<>()) !=
         boardKinds.end();
}

void Redeal(std::vector<int>& boardKinds) {
  Random::Shuffle(boardKinds);
}

bool Play::CanShuffle() const {
  std::vector<int> onBoard;
  for (int t = 0; t < size(); ++t)
    if (OnBoard(t)) onBoard.push_back(kinds_[t]);
  return HasTwoKinds(onBoard);
}

std::vector<int> Play::Shuffle() {
  std::vector<int> tiles, kinds;
  for (int t = 0; t < size(); ++t)
    if (OnBoard(t)) tiles.push_back(t), kinds.push_back(kinds_[t]);
  Redeal(kinds);
  // Kinds only trade places among tiles on the board, so the count of each kind stays the same.
  for (std::size_t i = 0; i < tiles.size(); ++i) kinds_[tiles[i]] = kinds[i];
  ++helps_;
  return tiles;
}

QuickEraseOffer Play::QuickEraseState() const {
  return OfferQuickErase(tray_.size(), [this] {
    return std::find(states_.begin(), states_.end(), TileState::Inactive) != states_.end();
  });
}

int Play::QuickErase() {
  tray_.clear();
  // A covered tile pays too: an undo can put a tile back over another while the offer shows.
  const int paid = static_cast<int>(std::count_if(
      states_.begin(), states_.end(), [](TileState s) { return s != TileState::Removed; }));
  // The count has to come before this, or it would find nothing left to pay for.
  std::fill(states_.begin(), states_.end(), TileState::Removed);
  triples_ = size() / 3;
  return paid;
}

TrayRuns ReadTrayRuns(const std::vector<int>& trayKinds) {
  TrayRuns runs;
  const int c = static_cast<int>(trayKinds.size());
  for (int j = 0; j < c - 1;) {
    if (trayKinds[j] == trayKinds[j + 1]) {
      runs.pairKinds.push_back(trayKinds[j]);
      j += 2;
    } else {
      runs.singleKinds.push_back(trayKinds[j]);
      // The loop stops one short of the end, so a differing last tile is added here: 1 1 2 3 gives
      // pair 1 and singles 2 and 3.
      if (j == c - 2) runs.singleKinds.push_back(trayKinds[j + 1]);
      j += 1;
    }
  }
  return runs;
}

HintChoice Play::Hint() const {
  return ChooseHint(
      size(), [this](int t) { return kinds_[t]; }, [this](int t) { return states_[t]; }, tray_,
      UndoChoice());
}

}  // namespace kelvo::game
