// The managers belong to their engine: each engine builds and finds its own, a scene that builds
// them again gets the ones there, and each withdraws as it goes.
#include <gtest/gtest.h>

#include <tuple>

#include "ads/ads_manager.h"
#include "app/managers.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "online/deep_link_receiver.h"
#include "platform/services/deep_links.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"
#include "state/game_services_account.h"

namespace kelvo {
namespace {

using Managers = std::tuple<AudioManager*, ApiManager*, AnalyticsManager*, AdsManager*,
                            GameServicesAccount*, DeepLinkReceiver*>;

// Each manager on its own object, as the main menu builds them.
Managers Build(Engine& engine) {
  // The braces fix the order of building from first to last. An engine that already has one of
  // these managers gives that one back.
  return {&AddManager<AudioManager>(engine, "AudioManager"),
          &AddManager<ApiManager>(engine, "ApiManager"),
          &AddManager<AnalyticsManager>(engine, "AnalyticsManager"),
          &AddManager<AdsManager>(engine, "AdsManager"),
          &AddManager<GameServicesAccount>(engine, "GameServicesAccount"),
          &AddManager<DeepLinkReceiver>(engine, "DeepLinkReceiver")};
}

Managers Found(const Engine& engine) {
  // A manager the engine does not have comes back as null, so comparing two of these tuples
  // compares addresses, nulls included.
  return {engine.Service<AudioManager>(),        engine.Service<ApiManager>(),
          engine.Service<AnalyticsManager>(),    engine.Service<AdsManager>(),
          engine.Service<GameServicesAccount>(), engine.Service<DeepLinkReceiver>()};
}

bool AllThere(const Managers& m) {
  // A single null makes the whole result false.
  return std::apply([](auto*... each) { return ((each != nullptr) && ...); }, m);
}

// Both engines are built before either is searched, so managers shared between engines would show
// up as the first finding the second's.
TEST(ManagersTest, EachEngineHasItsOwnAndABuildAgainGivesTheOnesThere) {
  Engine first, second;
  const Managers ofFirst = Build(first);
  const Managers ofSecond = Build(second);
  first.Step();
  second.Step();
  ASSERT_TRUE(AllThere(ofFirst));
  ASSERT_TRUE(AllThere(ofSecond));
  EXPECT_EQ(Found(first), ofFirst);
  EXPECT_EQ(Found(second), ofSecond) << "a second engine's managers are its own, and stay";
  EXPECT_NE(std::get<ApiManager*>(ofFirst), std::get<ApiManager*>(ofSecond));

  // Counts the objects not marked destroyed, since the list can still hold some that are.
  auto live = [&first] {
    int n = 0;
    for (const auto& o : first.objects()) n += !o->destroyed();
    return n;
  };
  const int before = live();
  EXPECT_EQ(Build(first), ofFirst) << "built again: the ones there";
  // The step lets whatever the second build created or destroyed settle before the count.
  first.Step();
  EXPECT_EQ(live(), before) << "and no second copies";
}

TEST(ManagersTest, EachWithdrawsAsItGoes) {
  Engine engine;
  const Managers built = Build(engine);
  std::apply([&](auto*... each) { (engine.Destroy(&each->gameObject()), ...); }, built);
  // Lookup waits for the step that carries out the destruction. The pointers in built must not be
  // followed after it.
  engine.Step();
  // An empty Managers holds six nulls.
  EXPECT_EQ(Found(engine), Managers{});
}

TEST(ManagersTest, TheLinkTheGameWasOpenedWithReachesTheBackendClient) {
  // Set before the managers are built, because they take the link while being built.
  DeepLinks::SetLaunchLink("kelvo://refer?ref=4242");
  Engine engine;
  BuildManagers(engine);
  // The link is static and outlives the engine, so it is cleared for later tests.
  DeepLinks::SetLaunchLink("");
  const ApiManager* backend = engine.Service<ApiManager>();
  ASSERT_NE(backend, nullptr);
  // No frame has been stepped yet, so the number was passed on during BuildManagers itself.
  EXPECT_EQ(backend->user.referredBy, 4242) << "at once, not after a retry";
  // A lookup by OnlineAccount finds the same object as one by ApiManager.
  EXPECT_EQ(engine.Service<OnlineAccount>(), backend);
}

}  // namespace
}  // namespace kelvo
