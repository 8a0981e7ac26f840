#include "level_check.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <tuple>

#include "strong_player.h"

namespace kelvo::levels {

namespace {
using Pos = LevelLayout::TilePos;

// A tile of the file or of the cover board.
template <class Place>
std::string At(const Place& p) {
  std::ostringstream s;
  s << "[" << p.col << ", " << p.row << "] on layer " << p.layer;
  return s.str();
}
}  // namespace

double MirrorShare(const LevelLayout& l) {
  std::set<std::tuple<int, int, int>> all;
  for (const auto& t : l.tiles) all.insert({t.col, t.row, t.layer});
  int paired = 0;
  for (const auto& t : l.tiles) paired += all.count({-t.col, t.row, t.layer}) > 0;
  return l.tiles.empty() ? 1.0 : static_cast<double>(paired) / l.tiles.size();
}

int DeepestHidden(const LevelLayout& l) {
  int deepest = 0;
  for (const auto& t : l.tiles) {
    int layers = 0;
    for (int layer = t.layer + 1; layer <= kMaxLayer; ++layer) {
      // The face is covered when all four quarters lie under tiles of that layer.
      int quarters = 0;
      for (int q = 0; q < 4; ++q) {
        const int qc = t.col * 2 + (q % 2 ? 1 : -1), qr = t.row * 2 + (q / 2 ? 1 : -1);
        for (const auto& u : l.tiles)
          if (u.layer == layer && std::abs(u.col * 2 - qc) < 2 && std::abs(u.row * 2 - qr) < 2) {
            ++quarters;
            break;
          }
      }
      layers += quarters == 4;
    }
    deepest = std::max(deepest, layers);
  }
  return deepest;
}

FaceReport FreeFaces(const LevelLayout& l) {
  const game::Board board = CoverBoardOf(l);
  const int n = board.size();
  // Quarters of t's face (the half-tile cells it spans) that the tiles `on` lie over.
  auto shown = [&](int t, const std::vector<bool>& on) {
    const game::Spot& a = board.spot(t);
    int quarters = 0;
    for (int x = a.col - 1; x <= a.col; ++x)
      for (int y = a.row - 1; y <= a.row; ++y) {
        bool over = false;
        for (int u = 0; u < n && !over; ++u) {
          const game::Spot& b = board.spot(u);
          over = on[u] && b.layer > a.layer && x - b.col >= -1 && x - b.col <= 0 &&
                 y - b.row >= -1 && y - b.row <= 0;
        }
        quarters += !over;
      }
    return quarters;
  };
  FaceReport r;
  std::vector<bool> on(n, true);
  for (int t = 0; t < n; ++t) {
    if (board.coveredBy(t).empty()) {
      const int quarters = shown(t, on);
      r.startOverlapped += quarters < 4;
      r.startUnderHalf += quarters < 2;
      r.startHidden += quarters == 0;
    }
    // The fewest tiles that must leave before t is free: its covers, theirs, and so on.
    // Every other tile may still lie there when it is.
    std::vector<bool> left(n, true);
    std::vector<int> todo = board.coveredBy(t);
    while (!todo.empty()) {
      const int u = todo.back();
      todo.pop_back();
      if (!left[u]) continue;
      left[u] = false;
      for (int v : board.coveredBy(u)) todo.push_back(v);
    }
    r.anyOrderUnderHalf += shown(t, left) < 2;
  }
  return r;
}

std::string LayoutKey(const LevelLayout& l) {
  std::vector<std::tuple<int, int, int>> t;
  for (const auto& p : l.tiles) t.push_back({p.layer, p.row, p.col});
  std::sort(t.begin(), t.end());
  std::ostringstream s;
  for (auto [layer, row, col] : t) s << layer << ',' << row << ',' << col << ';';
  return s.str();
}

int LayerCount(const LevelLayout& l) {
  std::set<int> layers;
  for (const auto& t : l.tiles) layers.insert(t.layer);
  return static_cast<int>(layers.size());
}

CheckReport CheckLayout(const LevelLayout& l, const CheckRules& rules) {
  CheckReport r;
  const double share = MirrorShare(l);
  // A board with nearly every tile mirrored but a few not is a slip, not a design.
  if (share < 1.0 && share >= 0.9)
    r.faults.push_back("almost symmetric: " + std::to_string(static_cast<int>(share * 100)) +
                       "% of the tiles have a mirror partner");
  if (share < 0.9) r.notes.push_back("asymmetric by design");
  const int hidden = DeepestHidden(l);
  if (hidden > rules.maxHidden)
    r.faults.push_back("a tile lies hidden under " + std::to_string(hidden) + " layers (at most " +
                       std::to_string(rules.maxHidden) + ")");
  // Every difficulty must deal at least one kind, and the hardest no more than pack 1 holds.
  if (l.similarTiles - 2 < 1)
    r.faults.push_back("\"similarTiles\" " + std::to_string(l.similarTiles) +
                       " leaves no kind at Very Easy (it needs at least 3)");
  if (l.similarTiles + 2 > 50)
    r.faults.push_back("\"similarTiles\" " + std::to_string(l.similarTiles) +
                       " asks more than the 50 kinds of a pack at Very Hard");
  // Reachable: covers only point upward, so clearing from the top frees every tile; what can
  // still fail is a stack the tray cannot hold apart, which measure finds.
  const game::Board board = CoverBoardOf(l);
  for (int i = 0; i < board.size(); ++i)
    for (int j : board.coveredBy(i))
      if (board.spot(j).layer <= board.spot(i).layer)
        r.faults.push_back("tile " + At(board.spot(i)) + " is covered from its own layer");
  return r;
}

}  // namespace kelvo::levels
