#pragma once
// The 2D collision world: rectangular shapes in 32 groups (an object's layer), an overlap
// query of a rectangle against a group mask, and a point query for taps. A uniform grid
// per group keeps a full re-test of a board linear in its size.
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace kelvo {

class Collider : public Component {
 public:
  // Size in the object's local units; the object's own scale animation does not change
  // the shape, its parents' scale does.
  Vec2 size{1, 1};

  // Free for the game: the board keeps the tile number here.
  int tag = -1;

  // The laid-out world rectangle (cached while the shape is filed and unmoved).
  Rect Bounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CollisionWorld;
  friend class GameObject;
  bool inWorld_ = false;
  bool dirty_ = false;
  int group_ = 0;
  int cx0_ = 0, cy0_ = 0, cx1_ = -1, cy1_ = -1;  // cells it is filed under
  std::uint64_t stamp_ = 0;
  Rect cached_{};
  Rect Compute() const;
};

// A rectangle where a shape of a group appeared, left or moved.
struct ShapeChange {
  int group;
  Rect rect;
};

class CollisionWorld {
 public:
  static constexpr int kGroups = 32;

  // Counts shapes of the groups in mask that overlap the rectangle with corners a and b.
  // Stores at most results.size() of them, and the count never exceeds that.
  int OverlapArea(Vec2 a, Vec2 b, std::span<Collider*> results, std::uint32_t mask);
  // Every shape of the groups in mask that overlaps the rectangle (appended to out).
  void OverlapAll(Vec2 a, Vec2 b, std::uint32_t mask, std::vector<Collider*>& out);
  // Every shape of the groups in mask that contains the point.
  void OverlapPoint(Vec2 p, std::uint32_t mask, std::vector<Collider*>& out);

  // Keeps a log of the changes of the groups in mask (0 stops it), so a caller can re-test
  // only what is near a change: a shape's old rectangle when it moves, changes group or
  // leaves, and its new one when it is filed again.
  void TrackChanges(std::uint32_t mask);
  // Hands over the log and clears it. False when the log overflowed since the last call:
  // then everything may have changed.
  bool TakeChanges(std::vector<ShapeChange>& out);
  std::size_t Count() const { return count_; }

 private:
  friend class Collider;
  friend class GameObject;
  void Add(Collider* c);
  void Remove(Collider* c);
  void MarkDirty(Collider* c);
  void Refile(Collider* c);
  void Unfile(Collider* c);
  void Flush();
  void Log(int group, const Rect& r);
  template <class Fn>
  void Visit(const Rect& q, std::uint32_t mask, Fn&& visit);

  static std::uint64_t Key(int cx, int cy) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx)) << 32) |
           static_cast<std::uint32_t>(cy);
  }

  std::unordered_map<std::uint64_t, std::vector<Collider*>> cells_[kGroups];
  std::vector<Collider*> dirty_;
  std::uint64_t stamp_ = 0;
  std::size_t count_ = 0;
  std::uint32_t tracked_ = 0;
  bool overflowed_ = false;
  std::vector<ShapeChange> log_;
};

}  // namespace kelvo
