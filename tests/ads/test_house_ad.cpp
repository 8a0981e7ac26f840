// Our house ad as the ad service: its timing, its events on the frame loop, the card that
// covers the game, and what the player gets for closing it.
#include <algorithm>
#include <set>

#include "ads/ads_manager.h"
#include "board/board_fixture.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/services/ads_house.h"
#include "platform/ui/ui.h"

namespace kelvo::testing {
namespace {

// Runs the house ad service together with the real ads manager on a loaded board and records the
// service's events by name, in order of arrival. Start loads the board, which makes the manager
// ask for an ad, and then subscribes; StartLoaded also waits for that ad and forgets its event.
// From there a test shows the ad, steps a frame so that the card and its events appear, and waits
// out closeAfterSeconds before closing it.
class HouseAdTest : public BoardTest {
 protected:
  std::vector<std::string> events;

  HouseAdService& house() { return *dynamic_cast<HouseAdService*>(AdService::Instance); }
  AdsManager& ads() { return *engine.Service<AdsManager>(); }

  void Start(bool fail = false) {
    Load(Row(9));
    // Checked before the first use of house(), which dereferences the cast without looking.
    ASSERT_NE(dynamic_cast<HouseAdService*>(AdService::Instance), nullptr);
    // The load asked for at start-up is still pending, so the flag decides its result too.
    house().failLoads = fail;
    AdService& s = house();
    s.onInterstitialAdReadyEvent.Add([this] { events.push_back("ready"); });
    s.onInterstitialAdLoadFailedEvent.Add(
        [this](const AdError&) { events.push_back("loadFailed"); });
    s.onInterstitialAdOpenedEvent.Add([this] { events.push_back("opened"); });
    s.onInterstitialAdShowSucceededEvent.Add([this] { events.push_back("shown"); });
    s.onInterstitialAdShowFailedEvent.Add(
        [this](const AdError&) { events.push_back("showFailed"); });
    s.onInterstitialAdClickedEvent.Add([this] { events.push_back("clicked"); });
    s.onInterstitialAdClosedEvent.Add([this] { events.push_back("closed"); });
  }
  // The ad the manager asked for at start-up, loaded.
  void StartLoaded() {
    Start();
    engine.StepSeconds(house().loadSeconds + 0.1f);
    ASSERT_TRUE(house().IsInterstitialReady());
    events.clear();
  }
  using Events = std::vector<std::string>;
};

TEST_F(HouseAdTest, TheLoadTheManagerStartsCompletesAfterASecond) {
  Start();
  EXPECT_TRUE(house().initialised());
  EXPECT_FALSE(house().consent()) << "not personalised before the player answers";
  EXPECT_EQ(house().metaData().at("do_not_sell"), "true");
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loading);
  // The checks at 0.9 s and 1.1 s bracket the one-second load.
  engine.StepSeconds(0.9f);
  EXPECT_TRUE(events.empty());
  engine.StepSeconds(0.2f);
  EXPECT_EQ(events, Events{"ready"});
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loaded);
}

TEST_F(HouseAdTest, FailingLoadsAreRetriedEveryTenSeconds) {
  Start(true);
  engine.StepSeconds(1.1f);
  EXPECT_EQ(events, Events{"loadFailed"});
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Waiting);
  engine.StepSeconds(10.0f);
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loading);
  engine.StepSeconds(1.0f);
  EXPECT_EQ(events, (Events{"loadFailed", "loadFailed"}));
  house().failLoads = false;
  engine.StepSeconds(11.1f);
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loaded);
}

// Code that follows a ShowInterstitial call can count on no handler having run yet, for a refusal
// as much as for a success.
TEST_F(HouseAdTest, EventsArriveOnALaterFrameNotInsideTheCall) {
  StartLoaded();
  house().ShowInterstitial();
  EXPECT_TRUE(events.empty());
  engine.Step();
  EXPECT_EQ(events, (Events{"opened", "shown"}));
  events.clear();
  house().ShowInterstitial();  // one on screen already, none in hand
  EXPECT_TRUE(events.empty());
  engine.Step();
  EXPECT_EQ(events, Events{"showFailed"});
}

TEST_F(HouseAdTest, TheCardCoversTheGameAndClosesOnlyAfterThreeSeconds) {
  StartLoaded();
  ads().DisplayInterstitial(AdFor::None);
  engine.Step();
  GameObject* card = house().card();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(house().IsShowing());
  // The highest order among the other canvases, so one placed above the ad fails the test.
  int top = 0;
  for (Component* c : engine.canvases())
    if (&c->gameObject() != card) top = std::max(top, static_cast<Canvas*>(c)->sortingOrder);
  EXPECT_GT(card->GetComponent<Canvas>()->sortingOrder, top);

  // A tap on a tile beneath lands on the ad.
  Tap(0);
  EXPECT_TRUE(level().trayItems.empty());
  EXPECT_EQ(events.back(), "clicked");

  // Together with the steps below this brackets the three-second wait: no close mark exists
  // shortly before its end, and one does shortly after.
  engine.StepSeconds(2.8f);
  EXPECT_EQ(house().closeButton(), nullptr);
  engine.StepSeconds(0.3f);
  ASSERT_NE(house().closeButton(), nullptr);
  TapUi(*house().closeButton());
  EXPECT_EQ(events, (Events{"opened", "shown", "clicked", "closed"}));
  EXPECT_FALSE(house().IsShowing());
  engine.Step();
  EXPECT_TRUE(card == nullptr || house().card() == nullptr);
  Tap(0);
  EXPECT_EQ(level().trayItems.size(), 1u) << "the board takes taps again";
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loading) << "the next ad loads";
}

// Unlike the close mark, which is null until the wait ends, this button is there from the first
// frame, so an early tap reaches it and has to be ignored.
TEST_F(HouseAdTest, TheKeepPlayingButtonClosesTheAdAfterTheSameWaitAsTheCloseMark) {
  StartLoaded();
  ads().DisplayInterstitial(AdFor::None);
  engine.Step();
  GameObject* keepPlaying = house().card()->Find("KeepPlayingButton");
  ASSERT_NE(keepPlaying, nullptr);
  TapUi(*keepPlaying);
  EXPECT_TRUE(house().IsShowing()) << "too early, as for the close mark";
  engine.StepSeconds(house().closeAfterSeconds);
  ASSERT_NE(house().closeButton(), nullptr);
  TapUi(*keepPlaying);
  EXPECT_FALSE(house().IsShowing());
  // Exactly one, so the early tap was not kept and carried out later.
  EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 1);
}

// The payment depends on the service's closed event reaching the manager: 10 coins stay 10 even
// when the ad could already be closed, then become 60.
TEST_F(HouseAdTest, AWatchedHelpAdPaysFiftyCoinsThroughTheRealService) {
  StartLoaded();
  progress().coins = 10;
  ads().ShowAdForHelp();
  engine.StepSeconds(3.1f);
  EXPECT_EQ(progress().coins, 10) << "nothing before the ad is closed";
  TapUi(*house().closeButton());
  EXPECT_EQ(progress().coins, 60);
}

TEST_F(HouseAdTest, TappingTheCardCountsAsAClick) {
  StartLoaded();
  house().ShowInterstitial();
  engine.Step();
  TapUi(*house().card()->Find("Card"));
  EXPECT_EQ(events.back(), "clicked");
  // A click is reported but does not end the ad.
  EXPECT_TRUE(house().IsShowing());
}

TEST_F(HouseAdTest, ScreenshotIsAStyledCardNotABlankFrame) {
  StartLoaded();
  house().ShowInterstitial();
  // Past the closing wait, so the close mark is in the picture too.
  engine.StepSeconds(3.1f);
  HostOptions o;
  // The asset folder does not exist, so the card has to draw without image files.
  o.width = 540, o.height = 960, o.assetDir = "/nonexistent-assets";
  HeadlessHost host(o);
  const std::string path = std::string(KELVO_TEST_TMP) + "/house_ad.png";
  std::filesystem::create_directories(KELVO_TEST_TMP);
  ASSERT_TRUE(host.Screenshot(engine, path));
  EXPECT_TRUE(std::filesystem::file_size(path) > 0);
  // Masks off the top byte, so that only the 24 colour bits are compared.
  auto rgb = [&](int x, int y) { return host.PixelAt(x, y) & 0xffffff; };
  EXPECT_EQ(rgb(10, 480), 0x24306Eu) << "the backdrop at the edge";
  EXPECT_EQ(rgb(270, 900), 0x24306Eu);
  std::set<std::uint32_t> colours;
  // Samples 135 by 240 points; a blank frame would give a single colour.
  for (int y = 0; y < 960; y += 4)
    for (int x = 0; x < 540; x += 4) colours.insert(rgb(x, y));
  EXPECT_GT(colours.size(), 20u) << "card, coin, text and button draw";
  // The card's cream fills a good part of the middle.
  int cream = 0;
  // Samples 170 by 200 points, 34000 in all, so the limit of 5000 asks for about 15 percent cream.
  for (int y = 300; y < 700; y += 2)
    for (int x = 100; x < 440; x += 2) cream += rgb(x, y) == 0xFFF7E8u ? 1 : 0;
  EXPECT_GT(cream, 5000);
}

}  // namespace
}  // namespace kelvo::testing
