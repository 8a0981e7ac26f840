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

Play::Play(const Board& board, std::vector<int> kinds, int capacity)
    : board_(&board),
      kinds_(std::move(kinds)),
      states_(kinds_.size(), TileState::Inactive),
      capacity_(capacity) {}

void Play::Refresh() {
  auto on = [this](int t) { return OnBoard(t); };
  for (int t = 0; t < size(); ++t)
    if (OnBoard(t)) states_[t] = board_->Covered(t, on) ? TileState::Inactive : TileState::Active;
}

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
  return undo_.empty() ? -1 : undo_.back();
}

void Play::SendHome(int tile) {
  ++helps_;
  states_[tile] = TileState::Active;
  EraseFirst(tray_, tile);
  EraseFirst(undo_, tile);
}

bool HasTwoKinds(const std::vector<int>& boardKinds) {
  return std::adjacent_find(boardKinds.begin(), boardKinds.end(), std::not_equal_to<>()) !=
         boardKinds.end();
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
  Random::Shuffle(kinds);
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
      if (j == c - 2) runs.singleKinds.push_back(trayKinds[j + 1]);
      j += 1;
    }
  }
  return runs;
}

HintChoice ChooseHint(const std::vector<int>& kinds, const std::vector<TileState>& states,
                      const std::vector<int>& tray, int undoChoice) {
  HintChoice choice;
  if (tray.empty()) return choice;
  const int size = static_cast<int>(kinds.size());
  auto onBoard = [&](int t) {
    return states[t] == TileState::Active || states[t] == TileState::Inactive;
  };
  std::vector<int> freeList;
  for (int t = 0; t < size; ++t)
    if (states[t] == TileState::Active) freeList.push_back(t);

  std::vector<int> trayKinds;
  for (int t : tray) trayKinds.push_back(kinds[t]);
  const auto [pairKinds, singleKinds] = ReadTrayRuns(trayKinds);

  // The first tile of a kind other than `skip`: among the free ones in the order they were
  // listed, or among all on the board by number.
  auto freeOne = [&](int kind, int skip = -1) {
    for (int t : freeList)
      if (t != skip && kinds[t] == kind) return t;
    return -1;
  };
  auto boardOne = [&](int kind, int skip = -1) {
    for (int t = 0; t < size; ++t)
      if (t != skip && kinds[t] == kind && onBoard(t)) return t;
    return -1;
  };
  auto takeOne = [&](int t) {
    if (t < 0) return false;
    choice.takes = {t};
    return true;
  };
  auto takeTwo = [&](const std::function<int(int, int)>& find, int kind) {
    const int a = find(kind, -1);
    const int b = a < 0 ? -1 : find(kind, a);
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

HintChoice Play::Hint() const {
  return ChooseHint(kinds_, states_, tray_, UndoChoice());
}

}  // namespace kelvo::game
