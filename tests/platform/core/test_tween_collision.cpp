// Tweens (stop versus complete, delays, from mode) and the collision world's groups.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/core/collision.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"

namespace kelvo {
namespace {

TEST(TweenTest, StopLeavesValueCompleteJumpsAndRunsEndCallback) {
  Engine e;
  GameObject& a = e.CreateObject("a");
  GameObject& b = e.CreateObject("b");
  int ends = 0;
  e.tweens().Move(a, {10, 0, 0}, 1).SetTag("x").SetEase(Ease::Linear).OnComplete([&] { ++ends; });
  e.tweens().Move(b, {10, 0, 0}, 1).SetTag("y").SetEase(Ease::Linear).OnComplete([&] { ++ends; });
  e.StepSeconds(0.5f);
  e.tweens().StopByTag("x");
  e.tweens().CompleteByTag("y");
  EXPECT_NEAR(a.transform().position().x, 5, 0.1);
  EXPECT_FLOAT_EQ(b.transform().position().x, 10);
  EXPECT_EQ(ends, 1);
  e.StepSeconds(1);
  EXPECT_NEAR(a.transform().position().x, 5, 0.1);
  EXPECT_EQ(e.tweens().Count(), 0u);
}

// A stop for one object ends its tweens only, a delayed one and one added inside an update
// too, without their end callbacks; a tween started on it afterwards runs.
TEST(TweenTest, StopForEndsOnlyThatObjectsTweens) {
  Engine e;
  GameObject& a = e.CreateObject("a");
  GameObject& b = e.CreateObject("b");
  int ends = 0;
  auto count = [&] { ++ends; };
  e.tweens().Move(a, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(count);
  e.tweens().Scale(a, {2, 2, 2}, 1).SetDelay(1).OnComplete(count);
  e.tweens().Move(b, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete(count);
  e.tweens().Value(b, 0, 1, 0.1f, [](float) {}).OnComplete([&] {
    e.tweens().Move(a, {0, 5, 0}, 1).OnComplete(count);  // added inside the update
    e.tweens().StopFor(&a);
  });
  e.StepSeconds(0.5f);
  EXPECT_FALSE(e.tweens().IsTweening(&a));
  EXPECT_TRUE(e.tweens().IsTweening(&b));
  EXPECT_EQ(e.tweens().Count(), 1u);
  const Vec3 left = a.transform().position();
  e.tweens().StopFor(&a);  // nothing left to stop
  e.tweens().Move(a, {-4, 0, 0}, 0.25f).OnComplete(count);
  e.StepSeconds(1);
  EXPECT_FLOAT_EQ(b.transform().position().x, 10);
  EXPECT_FLOAT_EQ(a.transform().position().x, -4);
  EXPECT_NE(left.x, -4);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 1) << "the delayed scale never started";
  EXPECT_EQ(ends, 2) << "b's move and a's last move";
  EXPECT_EQ(e.tweens().Count(), 0u);
}

// A child's last act tweens its parent, which is going away with it.
class FadeParentOnDestroy : public Component {
 public:
  void OnDestroy() override {
    engine().tweens().Value(*gameObject().parent(), 0, 1, 1, [this](float) { ++*runs; });
  }
  int* runs = nullptr;
};

// Ended tweens are kept for reuse: one lets go of its callbacks when it ends, and a tween on
// an object already removed never runs.
TEST(TweenTest, EndedTweensLetGoAndRemovedObjectsTakeNone) {
  Engine e;
  GameObject& a = e.CreateObject("a");
  auto held = std::make_shared<int>(0);
  e.tweens().Move(a, {1, 0, 0}, 0.1f).OnComplete([held] { ++*held; });
  e.StepSeconds(0.5f);
  EXPECT_EQ(*held, 1);
  EXPECT_EQ(held.use_count(), 1) << "the ended tween still holds its callback";

  GameObject& parent = e.CreateObject("parent");
  GameObject& child = e.CreateObject("child", &parent);
  int runs = 0;
  child.AddComponent<FadeParentOnDestroy>().runs = &runs;
  e.tweens().Move(parent, {1, 0, 0}, 1);
  e.tweens().Move(a, {2, 0, 0}, 0.5f);
  e.Destroy(&parent);
  e.StepSeconds(0.25f);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(e.tweens().Count(), 1u) << "only a's move is left";
  e.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(a.transform().position().x, 2) << "a tween taken from the spares runs";
  EXPECT_EQ(e.tweens().Count(), 0u);
}

TEST(TweenTest, DelayedTweenCapturesStartWhenItBegins) {
  Engine e;
  GameObject& o = e.CreateObject("o");
  e.tweens().Move(o, {1, 0, 0}, 0.4f).SetEase(Ease::Linear);
  bool started = false;
  e.tweens().Move(o, {-1, 0, 0}, 0.2f).SetDelay(0.6f).SetEase(Ease::Linear).OnStart([&] {
    started = true;
  });
  e.StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(o.transform().position().x, 1);
  EXPECT_FALSE(started);
  e.StepSeconds(0.2f);
  EXPECT_TRUE(started);
  EXPECT_NEAR(o.transform().position().x, 0, 0.1) << "slides from where the first tween left it";
  e.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(o.transform().position().x, -1);
}

TEST(TweenTest, FromIsAppliedAtOnceAndOutBackOvershoots) {
  Engine e;
  GameObject& o = e.CreateObject("o");
  e.tweens().Scale(o, {1, 1, 1}, 1).From(Vec3{0, 0, 0}).SetEase(Ease::OutBack).SetDelay(0.5f);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 0);
  float peak = 0;
  for (int i = 0; i < 120; ++i) {
    e.Step();
    peak = std::max(peak, o.transform().localScale().x);
  }
  EXPECT_GT(peak, 1.05f);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 1);
}

struct Board {
  Engine e;
  GameObject& Tile(float x, float y, int layer) {
    e.BeginBatch();
    GameObject& o = e.CreateObject("tile");
    o.SetLayer(layer);
    o.transform().SetPosition({x, y, 0});
    o.AddComponent<Collider>().size = {0.72f, 0.72f};
    e.EndBatch();
    return o;
  }
  int Count(float x, float y, std::uint32_t mask, std::size_t buffer = 4) {
    std::array<Collider*, 16> out{};
    return e.physics().OverlapArea({x - 0.36f, y - 0.36f}, {x + 0.36f, y + 0.36f},
                                   std::span(out.data(), buffer), mask);
  }
};

TEST(CollisionTest, GroupsMasksTouchingEdgesAndBufferLimit) {
  Board b;
  b.Tile(0.36f, 0, 1);  // half over the probe
  b.Tile(0.72f, 0, 2);  // only touches the probe's edge
  for (int i = 0; i < 5; ++i) b.Tile(0.1f * i, 0.1f, 3);
  EXPECT_EQ(b.Count(0, 0, 1u << 1), 1);
  EXPECT_EQ(b.Count(0, 0, 1u << 2), 0) << "edge contact is not overlap";
  EXPECT_EQ(b.Count(0, 0, 1u << 3), 4) << "stores and counts at most the buffer";
  EXPECT_EQ(b.Count(0, 0, 1u << 3, 16), 5);
  EXPECT_EQ(b.Count(0, 0, 1u << 0), 0);
}

TEST(CollisionTest, HiddenMovedAndRegroupedShapes) {
  Board b;
  GameObject& t = b.Tile(0, 0, 1);
  EXPECT_EQ(b.Count(0, 0, 1u << 1), 1);
  t.SetActive(false);
  EXPECT_EQ(b.Count(0, 0, 1u << 1), 0);
  t.SetActive(true);
  t.SetLayer(0);
  EXPECT_EQ(b.Count(0, 0, 1u << 1), 0);
  EXPECT_EQ(b.Count(0, 0, 1u << 0), 1);
  t.transform().SetPosition({5, 5, 0});
  EXPECT_EQ(b.Count(0, 0, 1u << 0), 0);
  EXPECT_EQ(b.Count(5, 5, 1u << 0), 1);
  t.transform().SetLocalScale({0, 0, 0});
  EXPECT_EQ(b.Count(5, 5, 1u << 0), 1) << "a shrinking tile keeps its laid-out shape";
}

TEST(CollisionTest, ParentScaleScalesShapes) {
  Board b;
  GameObject& root = b.e.CreateObject("board");
  GameObject& t = b.Tile(1, 0, 1);
  t.SetParent(&root);
  EXPECT_EQ(b.Count(0.5f, 0, 1u << 1), 1);
  root.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(b.Count(0.5f, 0, 1u << 1), 0) << "the tile moved to x = 2";
  EXPECT_EQ(b.Count(2, 0, 1u << 1), 1);
}

// A move or scale reaches the shapes at any depth below, also of a subtree moved to another
// parent and of a shape added after its object got its parent; the shape's own object's
// scale does not size it.
TEST(CollisionTest, ShapesFollowEveryAncestor) {
  Board b;
  GameObject& root = b.e.CreateObject("root");
  GameObject& other = b.e.CreateObject("other");
  GameObject& mid = b.e.CreateObject("mid", &root);
  GameObject& icon = b.e.CreateObject("icon", &mid);  // no shape in this branch
  GameObject& t = b.e.CreateObject("tile", &mid);
  t.transform().SetLocalPosition({1, 0, 0});
  t.SetLayer(1);
  t.AddComponent<Collider>().size = {0.72f, 0.72f};
  root.transform().SetLocalScale({2, 2, 1});
  EXPECT_EQ(b.Count(2, 0, 1u << 1), 1) << "two levels down";
  icon.transform().SetLocalScale({3, 3, 1});
  t.transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(b.Count(2, 0, 1u << 1), 1);
  mid.SetParent(&other);
  EXPECT_EQ(b.Count(1, 0, 1u << 1), 1) << "the new parent's scale";
  root.transform().SetLocalPosition({0, 5, 0});
  EXPECT_EQ(b.Count(1, 0, 1u << 1), 1) << "the old parent no longer moves it";
  other.transform().SetLocalPosition({0, 3, 0});
  EXPECT_EQ(b.Count(1, 3, 1u << 1), 1);
  EXPECT_EQ(b.Count(1, 0, 1u << 1), 0);
}

}  // namespace
}  // namespace kelvo
