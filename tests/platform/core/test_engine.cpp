// Engine semantics the game relies on: lifecycle order, scene loads, named calls, events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace kelvo {
namespace {

// Drives a bare Engine by hand through scene loads, activation, frames, timed calls and services,
// and compares what its components did, in order, with what is expected. Probes write to one
// shared journal, which tests clear between stages so that each comparison covers a single stage.
// Time moves when a test calls Step or StepSeconds, so the calls before a step show what happens
// at once and those after it what was deferred. The two tests at the end exercise Event alone,
// without an engine.
std::vector<std::string> journal;

// Logs its tag with the name of each callback it receives, so a journal comparison catches a wrong
// order as well as a missing or repeated call.
struct Probe : Component {
  std::string tag;
  explicit Probe(std::string t) : tag(std::move(t)) {}
  void Awake() override { journal.push_back(tag + ".Awake"); }
  void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
  void Start() override { journal.push_back(tag + ".Start"); }
  void Update() override { journal.push_back(tag + ".Update"); }
  void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

class EngineTest : public ::testing::Test {
 protected:
  // The journal is a global and outlives the fixture, while the engine is new for each test;
  // without this, entries of an earlier test would lead the next comparison.
  void SetUp() override { journal.clear(); }
  Engine engine;
};

TEST_F(EngineTest, SceneObjectsAllWakeBeforeAnyStarts) {
  engine.SetSceneList({{"menu", [](Engine& e) {
                          e.CreateObject("a").AddComponent<Probe>("a");
                          e.CreateObject("b").AddComponent<Probe>("b");
                        }}});
  engine.LoadScene(0);
  // Carries out the queued load without running a frame, which is why the journal holds Awake and
  // OnEnable but no Start yet.
  engine.ApplyPendingLoads();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  journal.clear();
  engine.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(EngineTest, InactiveObjectWakesOnFirstActivation) {
  // Inside a batch, waking waits for EndBatch. The object is inactive by then, so its Probe logs
  // nothing although it was added while the object was active.
  engine.BeginBatch();
  GameObject& o = engine.CreateObject("o");
  o.AddComponent<Probe>("o");
  o.SetActive(false);
  engine.EndBatch();
  EXPECT_TRUE(journal.empty());
  o.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"o.Awake", "o.OnEnable"}));
  journal.clear();
  o.SetActive(false);
  EXPECT_EQ(journal, (std::vector<std::string>{"o.OnDisable"}));
}

// Starts come from a queue and updates from a list of the components that have an Update:
// the order must stay that of objects, then components, and nothing may be missed or kept.
TEST_F(EngineTest, StartsAndUpdatesKeepObjectOrderWhateverTheWayIn) {
  struct Still : Component {
    void Start() override { journal.push_back("still.Start"); }
  };
  GameObject& late = engine.CreateObject("late");  // older object, component added later
  GameObject& first = engine.CreateObject("first");
  first.AddComponent<Probe>("first");
  first.AddComponent<Still>();
  GameObject& parked = engine.CreateObject("parked");
  auto& p = parked.AddComponent<Probe>("parked");
  p.SetEnabled(false);  // waits until it is enabled
  late.AddComponent<Probe>("late");
  GameObject& gone = engine.CreateObject("gone");
  gone.AddComponent<Probe>("gone");
  engine.Destroy(&gone);  // listed for updates, then removed at the end of the frame
  GameObject& hidden = engine.CreateObject("hidden");
  hidden.SetActive(false);
  GameObject& child = engine.CreateObject("child");
  child.AddComponent<Probe>("child");
  child.SetParent(&hidden);  // leaves the frame without being disabled
  journal.clear();
  engine.Step();
  // "late" starts before "first" although its Probe was added after, because the object is older.
  // "gone" still gets its whole frame before it is removed, while the disabled "parked" and the
  // child under an inactive parent log nothing.
  EXPECT_EQ(journal, (std::vector<std::string>{"late.Start", "first.Start", "still.Start",
                                               "gone.Start", "late.Update", "first.Update",
                                               "gone.Update", "gone.OnDisable", "gone.OnDestroy"}));
  journal.clear();
  // OnEnable is logged right here, before the step; the owed Start follows in the frame. The child
  // gets its Start but no OnEnable, since changing parents raised neither callback.
  p.SetEnabled(true);
  child.SetParent(nullptr);  // back under no parent: active again, its start is owed
  engine.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"parked.OnEnable", "parked.Start", "child.Start",
                                               "late.Update", "first.Update", "parked.Update",
                                               "child.Update"}));
  journal.clear();
  first.SetActive(false);
  engine.Step();
  first.SetActive(true);
  engine.Step();
  // Coming back gives OnEnable but no second Start, and "first" returns to its place between
  // "late" and "parked" rather than to the end of the updates.
  EXPECT_EQ(journal, (std::vector<std::string>{"first.OnDisable", "late.Update", "parked.Update",
                                               "child.Update", "first.OnEnable", "late.Update",
                                               "first.Update", "parked.Update", "child.Update"}));
}

// A kind of component found to have no Update is not listed again; its later components
// still start, and the others still update.
TEST_F(EngineTest, LaterComponentsOfAnIdleKindStillStart) {
  struct Quiet : Component {
    void Start() override { journal.push_back("quiet.Start"); }
  };
  engine.CreateObject("a").AddComponent<Quiet>();
  // Runs frames with the first Quiet alone, so the engine has already met this type without an
  // Update when the second one is added.
  engine.StepSeconds(0.1f);
  GameObject& b = engine.CreateObject("b");
  b.AddComponent<Quiet>();
  b.AddComponent<Probe>("b");
  journal.clear();
  engine.Step();
  engine.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"quiet.Start", "b.Start", "b.Update", "b.Update"}));
}

TEST_F(EngineTest, LoadReplacesScenesButKeepsSurvivorsAndAddsAdditive) {
  GameObject* keeper = nullptr;
  engine.SetSceneList({{"menu",
                        [&](Engine& e) {
                          keeper = &e.CreateObject("keeper");
                          keeper->AddComponent<Probe>("keeper");
                          e.DontDestroyOnLoad(keeper);
                          e.CreateObject("menuOnly").AddComponent<Probe>("menuOnly");
                        }},
                       {"level", [](Engine& e) { e.LoadSceneAdditive("UI"); }},
                       {"UI", [](Engine& e) { e.CreateObject("hud"); }}});
  engine.LoadScene(0);
  engine.ApplyPendingLoads();
  engine.Step();
  journal.clear();
  engine.LoadScene(1);
  // The request has been made, but the old scene stays whole until the step below ends.
  EXPECT_NE(engine.FindObject("menuOnly"), nullptr) << "loads wait for the end of the frame";
  engine.Step();
  EXPECT_EQ(engine.FindObject("menuOnly"), nullptr);
  EXPECT_EQ(engine.FindObject("keeper"), keeper);
  // Loading "level" asks for "UI" from inside its own builder, and that nested additive load is
  // finished within the same step. The active scene remains "level".
  EXPECT_NE(engine.FindObject("hud"), nullptr);
  EXPECT_TRUE(engine.IsSceneLoaded("UI"));
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  EXPECT_EQ(engine.activeSceneName(), "level");
  EXPECT_EQ(journal.back(), "menuOnly.OnDestroy");
  EXPECT_NEAR(engine.timeSinceLevelLoad(), 0, 1e-6);
  engine.StepSeconds(1);
  EXPECT_NEAR(engine.timeSinceLevelLoad(), 1, 1e-3);
}

TEST_F(EngineTest, DestroyIsDeferredToEndOfFrame) {
  struct SelfDestroy : Component {
    // The entry pushed after Destroy shows that the component can still run the rest of its
    // Update; OnDestroy comes later in the same frame.
    void Update() override {
      engine().Destroy(&gameObject());
      journal.push_back("still here");
    }
    void OnDestroy() override { journal.push_back("gone"); }
  };
  engine.CreateObject("x").AddComponent<SelfDestroy>();
  engine.Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"still here", "gone"}));
  EXPECT_EQ(engine.FindObject("x"), nullptr);
}

TEST_F(EngineTest, NamedCallsRunOnceRepeatAndCancel) {
  auto& p = engine.CreateObject("p").AddComponent<Probe>("p");
  int once = 0, repeat = 0, cancelled = 0;
  p.Invoke("once", 0.5f, [&] { ++once; });
  p.InvokeRepeating("tick", 0.1f, 0.2f, [&] { ++repeat; });
  p.Invoke("never", 0.3f, [&] { ++cancelled; });
  EXPECT_TRUE(p.IsInvoking("never"));
  p.CancelInvoke("never");
  EXPECT_FALSE(p.IsInvoking("never"));
  engine.StepSeconds(0.45f);
  EXPECT_EQ(once, 0);
  engine.StepSeconds(0.1f);
  EXPECT_EQ(once, 1);
  engine.StepSeconds(0.5f);  // t = 1.05: ticks at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(repeat, 5);
  // Without a name this drops whatever is still pending. Had the repeat survived, the next second
  // would add ticks at 1.1, 1.3, 1.5, 1.7 and 1.9.
  p.CancelInvoke();
  engine.StepSeconds(1);
  EXPECT_EQ(repeat, 5);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(EngineTest, AServiceIsFoundByItsTypeUntilWithdrawn) {
  struct Progress {
    int level = 7;
  };
  struct Settings {};
  Progress progress;
  EXPECT_EQ(engine.Service<Progress>(), nullptr);
  engine.Provide(&progress);
  ASSERT_EQ(engine.Service<Progress>(), &progress);
  EXPECT_EQ(engine.Service<Progress>()->level, 7);
  EXPECT_EQ(engine.Service<Settings>(), nullptr);
  // The type must be spelled out, as a null pointer gives the template nothing to deduce it from.
  engine.Provide<Progress>(nullptr);
  EXPECT_EQ(engine.Service<Progress>(), nullptr);

  // A part that goes withdraws only itself, never the one that took its place.
  Progress successor;
  engine.Provide(&successor);
  engine.Withdraw(&progress);
  EXPECT_EQ(engine.Service<Progress>(), &successor);
  engine.Withdraw(&successor);
  EXPECT_EQ(engine.Service<Progress>(), nullptr);
}

TEST_F(EngineTest, CallsAndWaitsDieWithTheirObject) {
  static int runs;
  // A static keeps its value when the test is repeated in one process, so it is reset here.
  runs = 0;
  struct Leaver : Component {
    void Start() override {
      Invoke("later", 0.2f, [] { ++runs; });
    }
    // Both the wait and the destruction are asked for in the first frame. The object is gone at
    // its end, before the next frame or the 0.2 s call is due.
    void Update() override {
      NextFrame([] { ++runs; });
      engine().Destroy(&gameObject());
    }
  };
  engine.CreateObject("o").AddComponent<Leaver>();
  engine.StepSeconds(1);
  EXPECT_EQ(runs, 0);
}

TEST_F(EngineTest, NextFrameRunsExactlyOneFrameLater) {
  auto& p = engine.CreateObject("p").AddComponent<Probe>("p");
  engine.Step();
  std::uint64_t ranAt = 0;
  const std::uint64_t askedAt = engine.frameCount();
  p.NextFrame([&] { ranAt = engine.frameCount(); });
  engine.Step();
  // The extra frame would overwrite ranAt with a higher count if the callback ran again.
  engine.Step();
  EXPECT_EQ(ranAt, askedAt + 1);
}

TEST(EventTest, RunsInOrderOnASnapshot) {
  Event<int> ev;
  std::vector<std::string> seen;
  EventToken second = 0;
  ev.Add([&](int v) { seen.push_back("first " + std::to_string(v)); });
  // The handler reads its own token by reference, since Add returns it only after the lambda is
  // built. The third handler joins during the first raise but is first called by the second one.
  second = ev.Add([&](int) {
    seen.push_back("second removes itself and adds a third");
    ev.Remove(second);
    ev.Add([&](int) { seen.push_back("third"); });
  });
  ev.Raise(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "second removes itself and adds a third"}));
  seen.clear();
  ev.Raise(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 2", "third"}));
}

TEST(EventTest, RemovedDuringRaiseStillRunsThatRaiseOnly) {
  Event<> ev;
  int later = 0;
  EventToken t2 = 0;
  // On the first raise t2 is removed before its turn, yet it still runs, making later 1. On the
  // second raise it is no longer listed, and removing it again does nothing.
  ev.Add([&] { ev.Remove(t2); });
  t2 = ev.Add([&] { ++later; });
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(later, 1);
  Event<> empty;
  empty.Raise();  // no handlers: nothing happens
  EXPECT_FALSE(empty.HasHandlers());
}

}  // namespace
}  // namespace kelvo
