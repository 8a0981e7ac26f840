/*
 * Builds the board model, with the tiles that can hide others from a finger, and searches it for
 * taps that clear the board from any given position. SolveDeal makes a new Search for each call;
 * Run loads the position once, then Dfs takes and puts back tiles until a line succeeds or the
 * budget is spent. Take and Put keep the cover counts, the tray and a running hash in step, and
 * that hash is how Dfs recognises a position it has met.
 */
#include "strong_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <unordered_set>

namespace kelvo::levels {

BoardModel BoardModel::Of(const LevelLayout& layout) {
  BoardModel b;
  b.rules = CoverBoardOf(layout);
  b.capacity = layout.slots;
  const int n = b.rules.size();
  b.hiders.assign(n, {});
  for (int i = 0; i < n; ++i) {
    const game::Spot& t = b.rules.spot(i);
    for (int j = 0; j < n; ++j) {
      const game::Spot& u = b.rules.spot(j);
      if (u.layer <= t.layer || !game::Overlap(t, u) ||
          game::Covers(u, t, b.rules.checksTwoLayers()))
        continue;
      // The bot's finger points: the centre, then a 5x5 grid at tenths 1, 3, 5, 7, 9.
      std::uint32_t points = 0;
      // Points are fractions of a tile two units wide, edges included. For t at col 4 and u at col
      // 5 in the same row, px reaches u from fx = 0.5 on: three grid columns of five and the
      // centre, 16 points of 26.
      for (int p = 0; p < 26; ++p) {
        const double fx = p == 0 ? 0.5 : 0.1 + 0.2 * ((p - 1) % 5);
        const double fy = p == 0 ? 0.5 : 0.1 + 0.2 * ((p - 1) / 5);
        const double px = t.col - 1 + 2 * fx, py = t.row - 1 + 2 * fy;
        if (std::abs(px - u.col) <= 1 && std::abs(py - u.row) <= 1) points |= 1u << p;
      }
      if (points) b.hiders[i].push_back({j, points});
    }
  }
  return b;
}

namespace {

// Kinds are cut to their low eight bits to index tables of this size, so they need to lie within 0
// to 255 to stay distinct.
constexpr int kKinds = 256;

class Search {
 public:
  Search(const BoardModel& b, const std::vector<int>& kinds, long budget)
      : b_(b), kinds_(kinds), budget_(budget) {
    // Each tile, and each count of each kind, gets a random key, and the hash is an XOR of the
    // keys that apply. The fixed seed gives the same keys on every run.
    std::mt19937_64 rng(7);
    const int n = b.rules.size();
    tileKey_.resize(n);
    for (auto& k : tileKey_) k = rng();
    for (auto& row : trayKey_)
      for (auto& k : row) k = rng();
    cover_.assign(n, 0);
    on_.assign(n, false);
  }

  SearchResult Run(const std::vector<bool>& onBoard, const std::vector<int>& tray) {
    const int n = b_.rules.size();
    for (int i = 0; i < n; ++i) {
      on_[i] = onBoard[i];
      if (on_[i]) ++left_, hash_ ^= tileKey_[i];
    }
    for (int i = 0; i < n; ++i)
      if (on_[i])
        for (int c : b_.rules.covers(i)) ++cover_[c];
    for (int k : tray) {
      const int old = count_[k & 255]++;
      // trayKey_ has entries for counts 0 to 2, so the starting tray may hold at most two tiles of
      // a kind.
      hash_ ^= trayKey_[k & 255][old] ^ trayKey_[k & 255][old + 1];
      ++traySize_;
    }
    SearchResult r;
    // A winning Dfs returns without putting tiles back, so path_ holds the taps in order. A clear
    // board with an empty tray gives an empty list, which differs from no list at all.
    if (Dfs()) r.taps = path_;
    r.states = states_;
    return r;
  }

 private:
  struct Undo {
    int tile, kind, before;
  };

  Undo Take(int t) {
    const int k = kinds_[t] & 255;
    Undo u{t, k, count_[k]};
    on_[t] = false;
    --left_;
    hash_ ^= tileKey_[t];
    for (int c : b_.rules.covers(t)) --cover_[c];
    const int after = u.before == 2 ? 0 : u.before + 1;
    traySize_ += u.before == 2 ? -2 : 1;
    hash_ ^= trayKey_[k][u.before] ^ trayKey_[k][after];
    count_[k] = after;
    path_.push_back(t);
    return u;
  }

  void Put(const Undo& u) {
    path_.pop_back();
    const int after = count_[u.kind];
    // XOR with the same keys cancels what Take did, so the hash returns to its earlier value
    // without a recount.
    hash_ ^= trayKey_[u.kind][after] ^ trayKey_[u.kind][u.before];
    count_[u.kind] = u.before;
    traySize_ -= u.before == 2 ? -2 : 1;
    for (int c : b_.rules.covers(u.tile)) ++cover_[c];
    hash_ ^= tileKey_[u.tile];
    ++left_;
    on_[u.tile] = true;
  }

  bool Dfs() {
    if (left_ == 0) return traySize_ == 0;
    // The count goes up before the repeat check, so a position met again also uses budget.
    if (++states_ > budget_) return false;
    if (!seen_.insert(hash_).second) return false;
    const int n = b_.rules.size();
    std::vector<int> free;
    std::array<int, kKinds> freeOfKind{};
    for (int i = 0; i < n; ++i)
      if (on_[i] && cover_[i] == 0 && b_.Reachable(i, on_))
        free.push_back(i), ++freeOfKind[kinds_[i] & 255];
    // Completing a triple never hurts: it empties two slots and uncovers.
    for (int t : free)
      if (count_[kinds_[t] & 255] == 2) {
        const Undo u = Take(t);
        if (Dfs()) return true;
        Put(u);
        return false;
      }
    if (traySize_ + 1 >= b_.capacity) return false;  // any tap now fills the tray
    std::vector<std::pair<int, int>> order;
    for (int t : free) {
      const int k = kinds_[t] & 255;
      int score = 0;
      if (count_[k] == 1) score += freeOfKind[k] >= 2 ? 1000 : 300;
      if (count_[k] == 0) score += freeOfKind[k] >= 3 ? 500 : freeOfKind[k] == 2 ? 200 : 0;
      // With capacity 7 this starts at four held tiles. The 800 outweighs the 500 given for three
      // free tiles, so opening a new kind moves back in the order but is still tried.
      if (count_[k] == 0 && traySize_ + 3 >= b_.capacity) score -= 800;
      for (int c : b_.rules.covers(t)) score += cover_[c] == 1 ? 20 : 0;
      score += b_.rules.spot(t).layer;
      order.push_back({-score, t});
    }
    std::sort(order.begin(), order.end());
    for (auto [neg, t] : order) {
      const Undo u = Take(t);
      if (Dfs()) return true;
      Put(u);
      if (states_ > budget_) return false;
    }
    return false;
  }

  const BoardModel& b_;
  const std::vector<int>& kinds_;
  long budget_;
  long states_ = 0;
  std::vector<std::uint64_t> tileKey_;
  std::array<std::array<std::uint64_t, 3>, kKinds> trayKey_{};
  std::vector<int> cover_;
  std::vector<bool> on_;
  std::array<int, kKinds> count_{};
  int traySize_ = 0, left_ = 0;
  std::uint64_t hash_ = 0;
  std::unordered_set<std::uint64_t> seen_;
  std::vector<int> path_;
};

}  // namespace

SearchResult SolveDeal(const BoardModel& board, const std::vector<int>& kinds,
                       const std::vector<bool>& onBoard, const std::vector<int>& tray,
                       long budget) {
  Search s(board, kinds, budget);
  return s.Run(onBoard, tray);
}

}  // namespace kelvo::levels
