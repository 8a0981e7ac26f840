// The hit test visits only the graphics the engine lists, yet must find what a walk of every
// canvas's tree finds: random trees of canvases (nested, of equal orders, some disabled),
// canvas groups that let rays through, objects without a layout, hidden, disabled, moved,
// re-parented and destroyed ones, and objects with more than one graphic.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/full_walk_hit.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {
namespace {

// Grows a random UI from a seed and then alters it a few objects at a time, while the test
// compares UiHitTest with the plain walk at many points before each alteration. Build has to run
// before Mutate, which picks its victims from the objects Build recorded. The recorded pointers
// are pruned whenever objects are destroyed.
class RandomUi {
 public:
  RandomUi(Engine& engine, unsigned seed) : engine_(engine), rng_(seed) {}

  void Build() {
    engine_.BeginBatch();
    const int canvases = Pick(2, 4);
    for (int i = 0; i < canvases; ++i) {
      // 10 is listed twice, so half the picks give it and canvases of equal order are common.
      const int orders[] = {0, 10, 10, 50};
      // The first canvas gets no parent, and the empty check also keeps Any from being called on
      // an empty list.
      GameObject* parent = !roots_.empty() && Chance(0.3) ? Any(roots_) : nullptr;
      GameObject& root = CreateCanvas(engine_, "Canvas", orders[Pick(0, 3)], parent);
      if (Chance(0.2)) root.transform().SetLocalScale({0.8f, 0.8f, 1});
      roots_.push_back(&root);
      all_.push_back(&root);
      Grow(root, 0);
    }
    engine_.EndBatch();
  }

  // Changes of the kinds a running game makes between two taps.
  void Mutate() {
    std::vector<GameObject*> doomed;
    for (int n = Pick(1, 6); n > 0; --n) {
      GameObject* o = Any(all_);
      if (o->destroyed()) continue;
      switch (Pick(0, 7)) {
        case 0:
          o->SetActive(!o->activeSelf());
          break;
        case 1:
          if (auto* g = o->GetComponent<Graphic>()) g->raycastTarget = !g->raycastTarget;
          break;
        case 2:
          if (auto* g = o->GetComponent<Graphic>()) g->SetEnabled(!g->enabled());
          break;
        case 3:
          if (o->rect()) o->rect()->anchoredPosition = {Coord(), Coord()};
          break;
        case 4:
          if (auto* g = o->GetComponent<CanvasGroup>()) g->blocksRaycasts = !g->blocksRaycasts;
          break;
        case 5:
          if (o->parent()) {
            GameObject* to = Any(all_);
            bool cycle = false;
            // Climbs from the new parent to its root. Meeting o on the way means the target is o
            // itself or lies under it, and the move would close a loop.
            for (GameObject* p = to; p; p = p->parent()) cycle |= p == o;
            if (!cycle && !to->destroyed()) o->SetParent(to);
          }
          break;
        case 6:
          // Only objects with a parent are destroyed, so the first canvas survives and all_ is not
          // emptied.
          if (o->parent()) engine_.Destroy(o), doomed.push_back(o);
          break;
        default:
          if (auto* c = o->GetComponent<Canvas>()) c->SetEnabled(!c->enabled());
      }
    }
    // What the frame's end removes, with whatever lies under it by then.
    for (std::size_t i = 0; i < doomed.size(); ++i)
      for (GameObject* child : doomed[i]->children()) doomed.push_back(child);
    // Must come before Step, after which these pointers may no longer be followed. If A is
    // destroyed with B under it and C under B, doomed has grown from A to A, B, C. An object
    // listed twice does no harm.
    std::erase_if(all_, [&](GameObject* o) {
      return std::find(doomed.begin(), doomed.end(), o) != doomed.end();
    });
    engine_.Step();
  }

 private:
  void Grow(GameObject& parent, int depth) {
    if (depth >= 4) return;
    // The fan-out shrinks with depth: up to 4, 3, 2, then 1 child, so at most 4 + 12 + 24 + 24 =
    // 64 objects per call from Build.
    for (int n = Pick(0, 4 - depth); n > 0; --n) {
      GameObject* o = nullptr;
      if (Chance(0.1)) {
        o = &engine_.CreateObject("NoLayout", &parent);  // and so is nothing under it
      } else {
        o = &CreateUi(engine_, "Node", parent, {Unit(), Unit()}, {Coord(), Coord()},
                      {Size(), Size()});
        if (Chance(0.15)) o->transform().SetLocalScale({1.5f, 0.5f, 1});
      }
      if (Chance(0.1)) AddText(*o, "text", 20, {}).raycastTarget = Chance(0.5);
      // Drawn independently of the text above, so a node may carry both graphics, one or none.
      if (Chance(0.6)) AddImage(*o, {1, 1, 1, 1}).raycastTarget = Chance(0.7);
      if (Chance(0.15)) o->AddComponent<CanvasGroup>().blocksRaycasts = Chance(0.5);
      if (Chance(0.05)) o->AddComponent<Canvas>().sortingOrder = Pick(0, 60);
      if (Chance(0.1)) o->SetActive(false);
      all_.push_back(o);
      Grow(*o, depth + 1);
    }
  }

  int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  float Unit() { return std::uniform_real_distribution<float>(0, 1)(rng_); }
  float Coord() { return std::uniform_real_distribution<float>(-300, 300)(rng_); }
  float Size() { return std::uniform_real_distribution<float>(20, 700)(rng_); }
  // The list must not be empty: Pick(0, -1) would be an invalid range.
  GameObject* Any(const std::vector<GameObject*>& v) {
    return v[static_cast<std::size_t>(Pick(0, static_cast<int>(v.size()) - 1))];
  }

  Engine& engine_;
  std::mt19937 rng_;
  std::vector<GameObject*> roots_, all_;
};

TEST(HitTargetsTest, FindsWhatAWalkOfEveryTreeFinds) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Engine engine;
    engine.SetScreenSize(108, 192);
    RandomUi ui(engine, seed);
    ui.Build();
    for (int round = 0; round < 6; ++round) {
      int mismatches = 0;
      // Recomputed each round because the centres move with the objects. The grid alone gives 18 x
      // 32 = 576 points.
      for (Vec2 px : testing::ProbePoints(engine, 6)) {
        GameObject* expected = testing::FullWalkHit(engine, px);
        GameObject* got = UiHitTest(engine, px);
        // The count rises only on a difference, and reports stop after three per round.
        if (got != expected && ++mismatches <= 3)
          ADD_FAILURE() << "round " << round << " at (" << px.x << ", " << px.y
                        << "): " << (got ? got->name() : "nothing") << " instead of "
                        << (expected ? expected->name() : "nothing");
      }
      ui.Mutate();
    }
  }
}

}  // namespace
}  // namespace kelvo
