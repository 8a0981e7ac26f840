/*
 * Decides by depth-first search whether a deal can be won, and replays a list of taps through the
 * game's own rules to check it. ProveDeal builds a Prover for a single run; Search takes a free
 * tile, calls itself on what remains and puts the tile back if that fails, so board, tray and path
 * change together and are undone in reverse order. A win leaves its taps in the path, while a
 * failure means lost only if the cap of states was not passed.
 */
#include "proving_solver.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_set>

#include "game/play.h"

namespace kelvo::levels {

namespace {

using Key = std::vector<std::uint64_t>;

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::uint64_t h = 0x9e3779b97f4a7c15ull;
    // The multiplication carries bits upwards only, so the shift folds the high half back down.
    // The set still compares whole keys, so a collision costs time and not a wrong answer.
    for (std::uint64_t w : k) h = (h ^ w) * 0xff51afd7ed558ccdull, h ^= h >> 32;
    return static_cast<std::size_t>(h);
  }
};

// The tray's contents follow from the tiles taken (a kind holds its taken count mod 3), so the
// tiles still on the board are the whole state.
class Prover {
 public:
  Prover(const game::Board& board, const std::vector<int>& kinds, int capacity, long maxStates)
      : board_(board), capacity_(capacity), maxStates_(maxStates) {
    const int n = board.size();
    std::map<int, int> dense;
    // Kinds are renumbered from 0 in order of first appearance so that they can index count_:
    // kinds 9, 4, 9 become 0, 1, 0.
    for (int k : kinds) dense.emplace(k, static_cast<int>(dense.size()));
    for (int k : kinds) kind_.push_back(dense.at(k));
    count_.assign(dense.size(), 0);
    on_.assign((n + 63) / 64, 0);
    cover_.assign(n, 0);
    for (int t = 0; t < n; ++t) {
      on_[t / 64] |= std::uint64_t{1} << (t % 64);
      cover_[t] = static_cast<int>(board.coveredBy(t).size());
    }
    left_ = n;
  }

  ProofResult Run() {
    ProofResult r;
    const bool won = Search();
    r.states = states_;
    if (won) {
      r.proof = Proof::Winnable;
      r.taps = path_;
    } else {
      r.proof = states_ > maxStates_ ? Proof::Unknown : Proof::Lost;
    }
    return r;
  }

 private:
  bool On(int t) const { return on_[t / 64] >> (t % 64) & 1; }

  void Take(int t) {
    on_[t / 64] &= ~(std::uint64_t{1} << (t % 64));
    --left_;
    for (int c : board_.covers(t)) --cover_[c];
    int& have = count_[kind_[t]];
    traySize_ += have == 2 ? -2 : 1;
    have = have == 2 ? 0 : have + 1;
    path_.push_back(t);
  }

  void Put(int t) {
    path_.pop_back();
    int& have = count_[kind_[t]];
    // Counts stay within 0 to 2, so a 0 here means this tile completed a triple: the count returns
    // to 2 and the tray gets its two tiles back.
    have = have == 0 ? 2 : have - 1;
    traySize_ -= have == 2 ? -2 : 1;
    for (int c : board_.covers(t)) ++cover_[c];
    ++left_;
    on_[t / 64] |= std::uint64_t{1} << (t % 64);
  }

  bool TryTake(int t) {
    Take(t);
    if (Search()) return true;
    Put(t);
    return false;
  }

  bool Search() {
    // A cleared board wins only with an empty tray: four tiles of one kind would leave one held.
    // The test stands before the cap, so a win reached there still counts.
    if (left_ == 0) return traySize_ == 0;
    if (states_ > maxStates_) return false;
    // Tiles only leave the board along a line, so a repeat comes from another order of the same
    // taps, already searched without a win.
    if (!lost_.insert(on_).second) return false;
    ++states_;
    const int n = board_.size();
    std::vector<int> free;
    for (int t = 0; t < n; ++t)
      if (On(t) && cover_[t] == 0) free.push_back(t);
    // Completing a triple is never worse than anything else: a winning line that first took
    // another tile of the kind can take this one in its place and be no fuller at any time.
    for (int t : free)
      if (count_[kind_[t]] == 2) return TryTake(t);
    if (traySize_ + 1 >= capacity_) return false;  // every take now fills the tray

    std::vector<int> freeOfKind(count_.size(), 0);
    for (int t : free) ++freeOfKind[kind_[t]];
    // Free tiles of one kind that lie over nothing are interchangeable: try one of them.
    std::vector<bool> leafTried(count_.size(), false);
    std::vector<std::pair<int, int>> order;
    for (int t : free) {
      const int k = kind_[t];
      int uncovers = 0;
      for (int c : board_.covers(t)) uncovers += On(c) && cover_[c] == 1;
      bool overSomething = false;
      for (int c : board_.covers(t)) overSomething = overSomething || On(c);
      if (!overSomething) {
        if (leafTried[k]) continue;
        leafTried[k] = true;
      }
      // A tile on layer 3 that uncovers two others and matches one held tile, with another of its
      // kind free, scores 40 + 3 + 1000 = 1043. The score is stored negated so that the ascending
      // sort puts it first; ties go to the lower tile number.
      int score = 20 * uncovers + board_.spot(t).layer;
      if (count_[k] == 1) score += freeOfKind[k] >= 2 ? 1000 : 300;
      if (count_[k] == 0) score += freeOfKind[k] >= 3 ? 500 : freeOfKind[k] == 2 ? 200 : 0;
      order.push_back({-score, t});
    }
    std::sort(order.begin(), order.end());
    for (auto [negScore, t] : order) {
      if (TryTake(t)) return true;
      if (states_ > maxStates_) return false;
    }
    return false;
  }

  const game::Board& board_;
  int capacity_;
  long maxStates_;
  long states_ = 0;
  std::vector<int> kind_, count_, cover_, path_;
  Key on_;
  int left_ = 0, traySize_ = 0;
  std::unordered_set<Key, KeyHash> lost_;
};

}  // namespace

ProofResult ProveDeal(const game::Board& board, const std::vector<int>& kinds, int capacity,
                      long maxStates) {
  return Prover(board, kinds, capacity, maxStates).Run();
}

bool WinsInPlay(const game::Board& board, const std::vector<int>& kinds, int capacity,
                const std::vector<int>& taps) {
  game::Play play(board, kinds, capacity);
  play.Refresh();
  for (int t : taps) {
    // Taps left over once the game has ended fail the check too. The range test has to come before
    // state(t) is read.
    if (play.Judge() != game::Outcome::Playing || t < 0 || t >= play.size() ||
        play.state(t) != game::TileState::Active)
      return false;
    play.Take(t);
    play.Refresh();
  }
  return play.Judge() == game::Outcome::Won;
}

const char* ProofName(Proof p) {
  switch (p) {
    case Proof::Winnable:
      return "winnable";
    case Proof::Lost:
      return "lost";
    case Proof::Unknown:
      return "unknown";
  }
  return "?";
}

}  // namespace kelvo::levels
