/*
 * Picks one tap by trying short lines of taps on a working copy of the position and scoring where
 * they end. Choose fills a Line from the view, Candidates ranks the taps worth trying, and Look
 * recurses through them, with each Take matched by a Put so that one Line serves the whole search.
 * The known faces are fixed at the start, so a line that uncovers a hidden tile does not learn its
 * kind.
 */
#include "sighted_player.h"

#include <algorithm>

namespace kelvo::levels {

namespace {
constexpr double kWon = 1e7, kLost = -1e7;
}

// A line of taps tried from where the game stands, taken and put back tap by tap.
struct SightedPlayer::Line {
  explicit Line(const std::vector<int>& k) : kinds(k) {}
  const std::vector<int>& kinds;
  std::vector<bool> on, known;
  std::vector<int> cover;  // covers still on the board, per tile
  std::vector<int> have;   // tiles of each kind in the tray
  int traySize = 0, triples = 0, left = 0;
  bool lost = false;

  struct Undo {
    int tile;
    bool triple, lost;
  };
  std::vector<Undo> undo;

  void Take(const game::Board& board, int t, int capacity) {
    on[t] = false;
    --left;
    for (int c : board.covers(t)) --cover[c];
    int& h = have[kinds[t]];
    const bool triple = h == 2;
    // Once set, lost stays set for the rest of the line, so its former value is saved here for Put
    // to restore.
    undo.push_back({t, triple, lost});
    if (triple) {
      h = 0, traySize -= 2, ++triples;
    } else {
      ++h, ++traySize;
      lost = lost || traySize >= capacity;
    }
  }
  void Put(const game::Board& board) {
    const Undo u = undo.back();
    undo.pop_back();
    int& h = have[kinds[u.tile]];
    if (u.triple) {
      h = 2, traySize += 2, --triples;
    } else {
      --h, --traySize;
    }
    lost = u.lost;
    for (int c : board.covers(u.tile)) ++cover[c];
    ++left;
    on[u.tile] = true;
  }
  bool Free(int t) const { return on[t] && cover[t] == 0; }
};

SightedPlayer::SightedPlayer(const game::Board& board, int capacity, int depth, int breadth)
    : board_(board), capacity_(capacity), depth_(depth), breadth_(breadth) {
  const int n = board.size();
  over_.assign(n, {});
  for (int t = 0; t < n; ++t) {
    const game::Spot& a = board.spot(t);
    for (int u = 0; u < n; ++u) {
      const game::Spot& b = board.spot(u);
      if (b.layer <= a.layer || !game::Overlap(a, b)) continue;
      unsigned quarters = 0;
      for (int q = 0; q < 4; ++q) {
        // A tile reaches one unit each way from its col and row, so a quarter is one unit square.
        // With a at col 4, row 4 and b at col 5, row 4, x is 3 or 4 and only 4 lies under b:
        // quarters 1 and 3, mask 0xA.
        const int x = a.col - 1 + q % 2, y = a.row - 1 + q / 2;
        if (x - b.col >= -1 && x - b.col <= 0 && y - b.row >= -1 && y - b.row <= 0)
          quarters |= 1u << q;
      }
      over_[t].push_back({u, quarters});
    }
  }
}

bool SightedPlayer::Seen(int tile, const std::vector<bool>& onBoard) const {
  unsigned hidden = 0;
  for (auto [u, quarters] : over_[tile])
    if (onBoard[u]) hidden |= quarters;
  // The tiles above add up: masks 0xA and 0x5 from two different tiles make 0xF, and no quarter
  // shows.
  return hidden != 0xF;
}

std::vector<int> SightedPlayer::Candidates(const Line& line,
                                           const std::function<bool(int)>* canTap) const {
  const int n = board_.size();
  std::vector<int> knownOfKind(line.have.size(), 0);
  for (int t = 0; t < n; ++t)
    if (line.on[t] && line.known[t]) ++knownOfKind[line.kinds[t]];
  std::vector<std::pair<double, int>> ranked;
  for (int t = 0; t < n; ++t) {
    // canTap speaks for the board as it stands, so Choose passes it for the first tap and Look
    // passes null for the later ones.
    if (!line.Free(t) || !line.known[t] || (canTap && !(*canTap)(t))) continue;
    const int k = line.kinds[t], h = line.have[k];
    // The tile itself is among knownOfKind, hence the 1 taken off: with none of the kind held, one
    // known tile scores 0, two score 50 and three or more 100.
    double score = h == 2   ? 1000
                   : h == 1 ? (knownOfKind[k] >= 2 ? 400 : 100)
                            : 50.0 * std::min(knownOfKind[k] - 1, 2);
    // What it lays open: a seen tile of a kind in the tray is worth the most.
    for (int c : board_.covers(t))
      if (line.on[c] && line.cover[c] == 1)
        score += line.known[c] && line.have[line.kinds[c]] > 0 ? 30 : 10;
    score += 3 * board_.spot(t).layer;
    ranked.push_back({-score, t});
  }
  std::sort(ranked.begin(), ranked.end());
  std::vector<int> taps;
  for (std::size_t i = 0; i < ranked.size() && static_cast<int>(i) < breadth_; ++i)
    taps.push_back(ranked[i].second);
  return taps;
}

double SightedPlayer::Look(Line& line, int depth) const {
  // depth is the look-ahead still unused: a loss with 2 left gives -10002000, with 0 left
  // -10000000. It is tested before left, so a last tap that fills the tray counts as a loss.
  if (line.lost) return kLost - 1000.0 * depth;  // the sooner, the worse
  if (line.left == 0) return kWon + 1000.0 * depth;
  if (depth > 0) {
    const std::vector<int> taps = Candidates(line, nullptr);
    if (!taps.empty()) {
      double best = kLost * 2;
      for (int t : taps) {
        line.Take(board_, t, capacity_);
        best = std::max(best, Look(line, depth - 1));
        line.Put(board_);
      }
      return best;
    }
  }
  // Where the line ends: triples made, room kept, and kinds the board can still finish.
  double value = 1000.0 * line.triples - 60.0 * line.traySize;
  std::vector<int> freeOfKind(line.have.size(), 0);
  int freeUnseen = 0;
  for (int t = 0; t < board_.size(); ++t)
    if (line.Free(t)) {
      if (line.known[t])
        ++freeOfKind[line.kinds[t]];
      else
        ++freeUnseen;
    }
  for (std::size_t k = 0; k < line.have.size(); ++k) {
    if (line.have[k] == 2 && freeOfKind[k] >= 1) value += 200;
    if (line.have[k] == 1 && freeOfKind[k] >= 2) value += 100;
    value += 3.0 * freeOfKind[k];
  }
  return value + 2.0 * freeUnseen;
}

int SightedPlayer::Choose(const SightedView& view) const {
  const int n = board_.size();
  // One past the highest kind in the view, which sizes have; the tray's kinds must stay below it.
  int kinds = 1;
  for (int k : view.kinds) kinds = std::max(kinds, k + 1);
  Line line{view.kinds};
  line.on = view.onBoard;
  line.known.assign(n, false);
  line.cover.assign(n, 0);
  line.have.assign(kinds, 0);
  for (int t = 0; t < n; ++t) {
    if (!view.onBoard[t]) continue;
    ++line.left;
    line.known[t] = Seen(t, view.onBoard);
    for (int u : board_.coveredBy(t)) line.cover[t] += view.onBoard[u];
  }
  for (int k : view.trayKinds) ++line.have[k], ++line.traySize;
  int best = -1;
  double bestValue = 0;
  for (int t : Candidates(line, &view.canTap)) {
    line.Take(board_, t, capacity_);
    // The tap just taken has used one step of depth_.
    const double value = Look(line, depth_ - 1);
    line.Put(board_);
    // Values can be negative, so best < 0 marks the first candidate rather than a low bestValue.
    // The strict comparison leaves ties with the tap ranked higher.
    if (best < 0 || value > bestValue) best = t, bestValue = value;
  }
  // Only tiles wholly hidden are free: a finger finds one where it can.
  for (int t = 0; t < n && best < 0; ++t)
    if (line.Free(t) && view.canTap(t)) best = t;
  return best;
}

}  // namespace kelvo::levels
