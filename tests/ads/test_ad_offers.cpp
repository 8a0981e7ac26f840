// The offers after a loss, from the shipped panels to the house ad and back: the extra chance
// and the skip bought with an ad, and the ad taking the back key while it covers the game.
#include "app/component_registry.h"
#include "board/board_fixture.h"
#include "menus/panel_stack_entry.h"
#include "platform/services/ads_house.h"
#include "state/game_config.h"

namespace kelvo::testing {
namespace {

class AdOfferTest : public BoardTest {
 protected:
  AdOfferTest() { InstallGameTemplates(Config().dataDir + "/panels"); }

  // Level 1 of two, lost with a full tray of three slots, the end panel on screen and an ad
  // loaded.
  void Lose() {
    Load({Row(6, 3), Row(6, 3)});
    Kinds("ABCABC");
    for (int t : {0, 1, 2}) Tap(t);
    ASSERT_FALSE(level().gamePlaying);
    engine.StepSeconds(1.5f);
    ASSERT_EQ(hub().panelTypes, std::vector<PanelType>{PanelType::GameEnd});
    ASSERT_TRUE(AdService::Instance->IsInterstitialReady());
  }
  HouseAdService& house() { return *dynamic_cast<HouseAdService*>(AdService::Instance); }
  // Waits for the ad's close button and taps it.
  void CloseAd() {
    engine.StepSeconds(house().closeAfterSeconds + 0.1f);
    ASSERT_NE(house().closeButton(), nullptr);
    TapUi(*house().closeButton());
    engine.StepSeconds(0.5f);
  }
  void Back() {
    engine.input().KeyDown(Key::Back);
    engine.Step();
  }
};

TEST_F(AdOfferTest, TheWatchAdButtonOverTheEndPanelBuysWhatWasOffered) {
  enum class Offer { TryAgain, Skip };
  for (Offer offer : {Offer::TryAgain, Offer::Skip}) {
    SCOPED_TRACE(offer == Offer::TryAgain ? "extra chance" : "skip");
    Lose();
    progress().coins = 10;
    progress().currentLevel = 1;
    GameObject* button = ActionButtonFor(offer == Offer::TryAgain ? "tryAgain" : "skipLevel");
    ASSERT_NE(button, nullptr);
    TapUi(*button);
    engine.StepSeconds(0.5f);
    ASSERT_EQ(hub().panelTypes, (std::vector{PanelType::GameEnd, PanelType::MiniShop}));
    GameObject* watch = engine.FindObject("WatchAdButton");
    ASSERT_NE(watch, nullptr);
    TapUi(*watch);
    ASSERT_TRUE(house().IsShowing()) << "the ad comes on screen";
    CloseAd();
    if (offer == Offer::TryAgain) {
      EXPECT_TRUE(level().gamePlaying) << "the extra chance";
      EXPECT_EQ(level().extra, 100);
      EXPECT_TRUE(level().trayItems.empty());
      EXPECT_TRUE(hub().panelTypes.empty());
    } else {
      EXPECT_EQ(engine.activeSceneIndex(), 2) << "the next level";
      EXPECT_EQ(progress().currentLevel, 2);
    }
    EXPECT_EQ(progress().coins, 10) << "the ad paid for it";
  }
}

TEST_F(AdOfferTest, TheAdOnScreenTakesTheBackKey) {
  Lose();
  progress().coins = 10;
  level().TryAgain();
  engine.StepSeconds(0.5f);
  TapUi(*engine.FindObject("WatchAdButton"));
  ASSERT_TRUE(house().IsShowing());
  const auto stack = hub().panelTypes;
  Back();
  EXPECT_TRUE(house().IsShowing()) << "not closable yet";
  EXPECT_EQ(hub().panelTypes, stack) << "the offer under it is still open";
  EXPECT_EQ(engine.activeSceneIndex(), 1);
  engine.StepSeconds(house().closeAfterSeconds + 0.1f);
  Back();
  EXPECT_FALSE(house().IsShowing()) << "once it may be closed, back closes it";
  engine.StepSeconds(0.5f);
  EXPECT_TRUE(level().gamePlaying) << "closing it gave the reward";
  EXPECT_TRUE(hub().panelTypes.empty()) << "no pause panel waits";
}

}  // namespace
}  // namespace kelvo::testing
