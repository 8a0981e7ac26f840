/*
 * Files each collider's world rectangle under the grid cells it covers, one grid per layer, and
 * answers overlap queries from those cells. Colliders join on enable and leave on disable; a move
 * only puts them on a dirty list. The list is worked off by Flush before a query reads the grid or
 * the change log is handed over, so many moves between two queries cost one refiling. The
 * rectangle and cell range stored in the collider must match the grid, as they are what finds its
 * old entries again.
 */
#include "platform/core/collision.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kelvo {
namespace {
constexpr float kCell = 1.0f;  // world units; a tile spans at most 2x2 cells
// Shapes that only touch along an edge do not overlap.
constexpr float kTouch = 1e-4f;

int CellOf(float v) {
  const float s = v / kCell;
  const int t = static_cast<int>(s);
  // The cast truncates toward zero, so a negative fraction needs one less: -0.5 casts to 0, -0.5 <
  // 0 holds, and the cell is -1. 2.7 stays in cell 2.
  return t - (s < static_cast<float>(t));  // floor without the libm call
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x - kTouch && b.min.x < a.max.x - kTouch && a.min.y < b.max.y - kTouch &&
         b.min.y < a.max.y - kTouch;
}
}  // namespace

Rect Collider::Bounds() const {
  // A move not yet flushed leaves cached_ stale, so a dirty shape is computed afresh.
  return inWorld_ && !dirty_ ? cached_ : Compute();
}

Rect Collider::Compute() const {
  const Vec3 p = gameObject().transform().position();
  const Vec3 s = gameObject().transform().ParentScale();
  // The absolute value keeps min below max under a mirrored parent: width 2 under scale -3 gives a
  // half width of 3.
  const float hw = size.x * std::fabs(s.x) / 2, hh = size.y * std::fabs(s.y) / 2;
  return {{p.x - hw, p.y - hh}, {p.x + hw, p.y + hh}};
}

void Collider::OnEnable() {
  engine().physics().Add(this);
}
void Collider::OnDisable() {
  engine().physics().Remove(this);
}

void CollisionWorld::Add(Collider* c) {
  if (c->inWorld_) return;
  c->inWorld_ = true;
  ++count_;
  MarkDirty(c);
}

void CollisionWorld::Remove(Collider* c) {
  if (!c->inWorld_) return;
  c->inWorld_ = false;
  --count_;
  // Logged before Unfile, which empties the cell range that this test reads.
  if (c->cx1_ >= c->cx0_) Log(c->group_, c->cached_);
  Unfile(c);
  if (c->dirty_) {
    // Flush would otherwise refile a shape that has left the world.
    dirty_.erase(std::remove(dirty_.begin(), dirty_.end(), c), dirty_.end());
    c->dirty_ = false;
  }
}

void CollisionWorld::MarkDirty(Collider* c) {
  // The flag keeps each shape on the list at most once, however often it moves.
  if (!c->inWorld_ || c->dirty_) return;
  c->dirty_ = true;
  dirty_.push_back(c);
}

void CollisionWorld::Unfile(Collider* c) {
  auto& grid = cells_[c->group_];
  for (int cx = c->cx0_; cx <= c->cx1_; ++cx) {
    for (int cy = c->cy0_; cy <= c->cy1_; ++cy) {
      auto it = grid.find(Key(cx, cy));
      if (it == grid.end()) continue;
      auto& v = it->second;
      auto pos = std::find(v.begin(), v.end(), c);
      if (pos != v.end()) {
        *pos = v.back();
        // The last entry fills the gap, so removal shifts nothing but the order within a cell is
        // not kept.
        v.pop_back();
      }
    }
  }
  // An empty range makes a second Unfile loop over nothing and tells Refile there is no old place
  // to log.
  c->cx1_ = c->cx0_ - 1;  // filed nowhere
}

void CollisionWorld::Refile(Collider* c) {
  const Rect now = c->Compute();
  const int group = c->gameObject().layer();
  const bool filed = c->cx1_ >= c->cx0_;
  // A scale animation of the tile itself moves nothing: leave it filed where it is.
  if (filed && group == c->group_ && now.min == c->cached_.min && now.max == c->cached_.max) return;
  if (filed) Log(c->group_, c->cached_);  // where it was
  Unfile(c);
  c->cached_ = now;
  const Rect& b = c->cached_;
  c->group_ = c->gameObject().layer();
  c->cx0_ = CellOf(b.min.x), c->cx1_ = CellOf(b.max.x);
  c->cy0_ = CellOf(b.min.y), c->cy1_ = CellOf(b.max.y);
  auto& grid = cells_[c->group_];
  for (int cx = c->cx0_; cx <= c->cx1_; ++cx)
    for (int cy = c->cy0_; cy <= c->cy1_; ++cy) grid[Key(cx, cy)].push_back(c);
  Log(c->group_, b);
}

void CollisionWorld::Log(int group, const Rect& r) {
  if (!(tracked_ & (1u << group)) || overflowed_) return;
  constexpr std::size_t kMaxLog = std::size_t{1} << 16;
  if (log_.size() >= kMaxLog) {
    // A partial log would mislead, so it is dropped whole, and nothing more is logged until
    // TakeChanges or TrackChanges resets the flag.
    overflowed_ = true;
    log_.clear();
    return;
  }
  log_.push_back({group, r});
}

void CollisionWorld::TrackChanges(std::uint32_t mask) {
  tracked_ = mask;
  log_.clear();
  overflowed_ = false;
}

bool CollisionWorld::TakeChanges(std::vector<ShapeChange>& out) {
  // Pending moves reach the log only through Refile, so they are settled before it is handed over.
  Flush();
  out.swap(log_);
  log_.clear();
  const bool complete = !overflowed_;
  overflowed_ = false;
  return complete;
}

void CollisionWorld::Flush() {
  for (auto* c : dirty_) {
    c->dirty_ = false;
    Refile(c);
  }
  dirty_.clear();
}

// Calls visit(shape) for each shape of the groups in mask overlapping q, once each, until it
// returns false.
template <class Fn>
void CollisionWorld::Visit(const Rect& q, std::uint32_t mask, Fn&& visit) {
  if (!dirty_.empty()) Flush();
  const int cx0 = CellOf(q.min.x), cx1 = CellOf(q.max.x);
  const int cy0 = CellOf(q.min.y), cy1 = CellOf(q.max.y);
  // A shape filed under several cells is met several times; carrying this query's number marks it
  // as already seen.
  const std::uint64_t stamp = ++stamp_;
  // Clears the lowest set bit each round: mask 0b1010 visits group 1, then group 3.
  for (std::uint32_t m = mask; m; m &= m - 1) {
    const auto& grid = cells_[std::countr_zero(m)];
    if (grid.empty()) continue;
    for (int cx = cx0; cx <= cx1; ++cx) {
      for (int cy = cy0; cy <= cy1; ++cy) {
        auto it = grid.find(Key(cx, cy));
        if (it == grid.end()) continue;
        for (Collider* c : it->second) {
          if (c->stamp_ == stamp) continue;
          c->stamp_ = stamp;
          if (Overlaps(q, c->cached_) && !visit(c)) return;
        }
      }
    }
  }
}

namespace {
Rect Normalized(Vec2 a, Vec2 b) {
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}
}  // namespace

int CollisionWorld::OverlapArea(Vec2 a, Vec2 b, std::span<Collider*> results, std::uint32_t mask) {
  int count = 0;
  const int capacity = static_cast<int>(results.size());
  // The visitor stores before it checks the capacity, so an empty span must not get that far.
  if (capacity == 0) return 0;
  Visit(Normalized(a, b), mask, [&](Collider* c) {
    results[count++] = c;
    return count < capacity;
  });
  return count;
}

void CollisionWorld::OverlapAll(Vec2 a, Vec2 b, std::uint32_t mask, std::vector<Collider*>& out) {
  Visit(Normalized(a, b), mask, [&](Collider* c) {
    out.push_back(c);
    return true;
  });
}

void CollisionWorld::OverlapPoint(Vec2 p, std::uint32_t mask, std::vector<Collider*>& out) {
  Flush();
  // A point falls in one cell, and a shape is listed once per cell, so no stamp is needed here.
  const std::uint64_t key = Key(CellOf(p.x), CellOf(p.y));
  for (int g = 0; g < kGroups; ++g) {
    if (!(mask & (1u << g))) continue;
    auto it = cells_[g].find(key);
    if (it == cells_[g].end()) continue;
    for (Collider* c : it->second)
      if (c->cached_.Contains(p)) out.push_back(c);
  }
}

}  // namespace kelvo
