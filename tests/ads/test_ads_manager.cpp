// The interstitial's load state, what a closed ad pays, the automatic ads and the start-up.
#include "ads_fixture.h"
#include "platform/services/prefs.h"
#include "state/build_settings.h"
#include "state/game_constants.h"

namespace kelvo::testing {
namespace {

// Drives the ads manager against a test service that logs each call as a string, so a test sets a
// state, raises one event and counts what was asked. The log keeps growing until it is cleared, so
// tests clear it just before the step they measure. Time moves through engine.StepSeconds, and a
// retry is seen by stepping past its due time. Rewards take one path: DisplayInterstitial stores
// the reason in hub().adFor, and OnInterstitialClosed pays by it.
enum class In { StartLoad, Ready, LoadFailed, ShowFailed, Closed, LoadLater, LoadNow };

// One event from one starting state. The two load counts cover separate spans: 1 then 0 is a
// request made inside the call, 0 then 1 is one left to a timer.
struct StateCase {
  // Becomes part of the test's name, so gtest needs it unique and made of letters and digits.
  const char* name;
  AdStatus from;  // Waiting is reached the real way, with its retry pending
  bool serviceReady;
  In event;
  AdStatus to;
  int loadsNow;    // load requests the event makes at once
  int loadsIn10s;  // and in the 10 s after it (a pending retry)
};

// Compare the two rows that leave Waiting for Loading: a close drops the pending timer and gives 1
// then 0, while LoadNow lets it run and gives 1 then 1, the second request coming 8 s later.
const StateCase kStateCases[] = {
    {"StartLoadAsksForALoad", AdStatus::None, false, In::StartLoad, AdStatus::Loading, 1, 0},
    {"ReadyIsLoaded", AdStatus::Loading, false, In::Ready, AdStatus::Loaded, 0, 0},
    {"LoadFailureRetriesIn10s", AdStatus::Loading, false, In::LoadFailed, AdStatus::Waiting, 0, 1},
    {"LoadFailureWithAnAdReadyWaitsForNothing", AdStatus::Loaded, true, In::LoadFailed,
     AdStatus::None, 0, 0},
    {"ShowFailureLoadsAtOnce", AdStatus::Loaded, false, In::ShowFailed, AdStatus::Loading, 1, 0},
    {"ClosedLoadsTheNext", AdStatus::Loaded, false, In::Closed, AdStatus::Loading, 1, 0},
    {"ClosedWhileLoadingAsksNoMore", AdStatus::Loading, false, In::Closed, AdStatus::Loading, 0, 0},
    {"ClosedWithAnotherAdReadyKeepsIt", AdStatus::Loaded, true, In::Closed, AdStatus::Loaded, 0, 0},
    {"ClosedCancelsAPendingRetryAndLoads", AdStatus::Waiting, false, In::Closed, AdStatus::Loading,
     1, 0},
    {"LaterFromNoneWaits", AdStatus::None, false, In::LoadLater, AdStatus::Waiting, 0, 1},
    {"LaterFromLoadedWaits", AdStatus::Loaded, false, In::LoadLater, AdStatus::Waiting, 0, 1},
    {"LaterWhileWaitingKeepsOneTimer", AdStatus::Waiting, false, In::LoadLater, AdStatus::Waiting,
     0, 1},
    {"LaterWithAnAdReadyDoesNothing", AdStatus::None, true, In::LoadLater, AdStatus::None, 0, 0},
    {"NowWhileWaitingLoadsAndTheTimerStays", AdStatus::Waiting, false, In::LoadNow,
     AdStatus::Loading, 1, 1},
    {"NowWhileLoadingIsIgnored", AdStatus::Loading, false, In::LoadNow, AdStatus::Loading, 0, 0},
    {"NowWithAnAdReadyDoesNothing", AdStatus::None, true, In::LoadNow, AdStatus::None, 0, 0},
};

class AdStateTest : public AdsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(AdStateTest, EventMovesTheStateAndAsksTheService) {
  const StateCase& c = GetParam();
  Start();
  if (c.from == AdStatus::Waiting) {
    // A bare assignment of Waiting would arm no timer, so the real call is made from None, where a
    // later load is known to wait.
    ads().interstitialAdState = AdStatus::None;
    ads().LoadInterstitial(false);
    ASSERT_EQ(ads().interstitialAdState, AdStatus::Waiting);
    // A second timer armed by the event would fire at 10 s beside the first at 8 s. Both lie
    // inside the window checked below, so the count would be 2.
    engine.StepSeconds(2);  // the retry is due 8 s from now
  } else {
    ads().interstitialAdState = c.from;
  }
  // Set after the Waiting set-up, because LoadInterstitial(false) does nothing while an ad is
  // ready and the assertion above would fail.
  service.ready = c.serviceReady;
  service.calls.clear();
  switch (c.event) {
    case In::StartLoad:
      ads().StartLoad();
      break;
    case In::Ready:
      ads().OnInterstitialReady();
      break;
    case In::LoadFailed:
      ads().OnInterstitialLoadFailed({509, "no fill"});
      break;
    case In::ShowFailed:
      ads().OnInterstitialShowFailed({520, "not ready"});
      break;
    case In::Closed:
      ads().OnInterstitialClosed();
      break;
    case In::LoadLater:
      ads().LoadInterstitial(false);
      break;
    case In::LoadNow:
      ads().LoadInterstitial(true);
      break;
  }
  EXPECT_EQ(ads().interstitialAdState, c.to);
  EXPECT_EQ(service.Count("Load"), c.loadsNow);
  service.calls.clear();
  // The extra 0.1 s carries the clock past the due frame of a retry that the event itself armed.
  engine.StepSeconds(AdsManager::kRetrySeconds + 0.1f);
  EXPECT_EQ(service.Count("Load"), c.loadsIn10s);
  // Covers the wait alone, as the log was cleared before it: a retry must not put an ad on screen.
  EXPECT_EQ(service.Count("Show"), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AdStateTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counted from the first failure, the second comes at 3 s and the checks at 9.9, 10.1 and 25.1 s.
// A timer armed by the second failure would be due at 13 s and raise the last count to 2.
TEST_F(AdsTest, TwoLoadFailuresInARowLeaveOneLoad10sAfterTheFirst) {
  Start();
  ads().OnInterstitialLoadFailed({509, "no fill"});
  engine.StepSeconds(3);
  ads().LoadInterstitial(true);  // the watch-ad button asks meanwhile
  ASSERT_EQ(service.Count("Load"), 1);
  ads().OnInterstitialLoadFailed({509, "no fill"});
  service.calls.clear();
  engine.StepSeconds(6.9f);
  EXPECT_EQ(service.Count("Load"), 0);
  engine.StepSeconds(0.2f);
  EXPECT_EQ(service.Count("Load"), 1) << "10 s after the first failure";
  engine.StepSeconds(15);
  EXPECT_EQ(service.Count("Load"), 1) << "no second timer";
}

// A retry that fires while an ad is held would leave the state at Loading with no load under
// way, and after that ad no new one would ever be asked for.
TEST_F(AdsTest, AnAdBecomingReadyDropsThePendingRetry) {
  Start();
  ads().OnInterstitialLoadFailed({509, "no fill"});
  ads().LoadInterstitial(true);
  // The flag and the event are separate here: DisplayInterstitial goes by the flag, while the
  // event moves the state and drops the retry.
  service.ready = true;
  ads().OnInterstitialReady();
  service.calls.clear();
  engine.StepSeconds(12);
  EXPECT_EQ(service.Count("Load"), 0);
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loaded);
  ads().DisplayInterstitial(AdFor::None);
  ads().OnInterstitialClosed();
  // This load depends on Show having used up the ready ad. With one still in hand, a close keeps
  // it and asks for nothing.
  EXPECT_EQ(service.Count("Load"), 1);
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loading);
}

// The reason is recorded whether or not an ad can be shown. At the second call the state is still
// Loading, yet Show is expected, so the service's readiness decides and not interstitialAdState.
TEST_F(AdsTest, DisplayShowsOnlyAReadyAdElseStartsALoad) {
  Start();
  ads().interstitialAdState = AdStatus::None;
  ads().DisplayInterstitial(AdFor::Skip);
  EXPECT_EQ(hub().adFor, AdFor::Skip);
  EXPECT_EQ(service.calls, std::vector<std::string>{"Load"});
  service.ready = true;
  service.calls.clear();
  ads().DisplayInterstitial(AdFor::Help);
  EXPECT_EQ(hub().adFor, AdFor::Help);
  EXPECT_EQ(service.calls, std::vector<std::string>{"Show"});
}

// The query has a side effect: the first call starts a load, and the second finds it under way and
// asks for nothing.
TEST_F(AdsTest, IsInterstitialReadyStartsALoadWhenNoneIsUnderWay) {
  Start();
  ads().interstitialAdState = AdStatus::None;
  EXPECT_FALSE(ads().IsInterstitialReady());
  EXPECT_FALSE(ads().IsInterstitialReady());
  EXPECT_EQ(service.Count("Load"), 1);
  service.ready = true;
  EXPECT_TRUE(ads().IsInterstitialReady());
}

TEST_F(AdsTest, PauseAndResumeReachTheService) {
  Start();
  engine.NotifyPause(true);
  engine.NotifyPause(false);
  EXPECT_EQ(service.Count("Pause"), 1);
  EXPECT_EQ(service.Count("Resume"), 1);
}

// The order matters: both consent calls come before Init, so the service starts with them set.
// Load is called directly because Start leaves the log empty.
TEST_F(AdsTest, StartUpTellsTheServiceNothingPersonalBeforeAnAnswerThenInitialisesAndLoads) {
  Load(Row(9));
  const std::vector<std::string> first{"SetConsent(false)", "SetMetaData(do_not_sell,true)",
                                       "Init(" + Settings().adAppKey + ",1)", "ValidateIntegration",
                                       "Load"};
  EXPECT_EQ(service.calls, first);
  EXPECT_FALSE(settings().adConsent);
  // Tells a missing answer from a refusal, as adConsent is false in both cases.
  EXPECT_FALSE(settings().adConsentAnswered);
  EXPECT_FALSE(Prefs::Instance().HasKey("t_zumai_ad_consent")) << "nothing recorded unasked";
  EXPECT_EQ(ads().interstitialAdState, AdStatus::Loading);
  EXPECT_EQ(hub().adFor, AdFor::None);
}

struct StoredConsent {
  int stored;
  const char* consent;
  const char* doNotSell;
};

class StoredConsentTest : public AdsTest, public ::testing::WithParamInterface<StoredConsent> {};

TEST_P(StoredConsentTest, ALaterStartGivesTheServiceTheStoredAnswer) {
  const StoredConsent& c = GetParam();
  // Written before Load, because the stored answer is read during start-up.
  Prefs::Instance().SetInt("t_zumai_ad_consent", c.stored);
  Load(Row(9));
  EXPECT_EQ(service.calls,
            (std::vector<std::string>{c.consent, c.doNotSell, "Init(" + Settings().adAppKey + ",1)",
                                      "ValidateIntegration", "Load"}));
  // Holds for a stored 0 as well: a refusal is an answer.
  EXPECT_TRUE(settings().adConsentAnswered);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StoredConsentTest,
    ::testing::Values(StoredConsent{1, "SetConsent(true)", "SetMetaData(do_not_sell,false)"},
                      StoredConsent{0, "SetConsent(false)", "SetMetaData(do_not_sell,true)"}));

TEST_F(AdsTest, AChangedAnswerReachesTheServiceAtOnce) {
  Start();
  settings().SaveAdConsent(true);
  settings().SaveAdConsent(false);
  EXPECT_EQ(service.calls,
            (std::vector<std::string>{"SetConsent(true)", "SetMetaData(do_not_sell,false)",
                                      "SetConsent(false)", "SetMetaData(do_not_sell,true)"}));
  // The default of -1 keeps a missing key from passing as a stored refusal.
  EXPECT_EQ(Prefs::Instance().GetInt("t_zumai_ad_consent", -1), 0);
}

// --- rewards ---

class RewardTest : public AdsTest {
 protected:
  // Raises of CheckButtonText since Listen. One is expected for a closed ad even when it pays
  // nothing.
  int buttonTexts = 0;
  void Listen() {
    hub().CheckButtonText.Add([this] { ++buttonTexts; });
  }
  // Fits one ad per test, since the Show count is a total. A failed ASSERT here leaves this helper
  // but not the calling test.
  void WatchAndClose(AdFor why) {
    service.ready = true;
    ads().DisplayInterstitial(why);
    ASSERT_EQ(service.Count("Show"), 1);
    ads().OnInterstitialClosed();
  }
};

TEST_F(RewardTest, HelpPays50CoinsAndKeepsThem) {
  Start();
  Listen();
  progress().coins = 20;
  WatchAndClose(AdFor::Help);
  EXPECT_EQ(progress().coins, 20 + GameConstants::HELP_COINS);
  EXPECT_EQ(Prefs::Instance().GetInt("coins"), 70);
  EXPECT_EQ(buttonTexts, 1);
  EXPECT_EQ(hub().adFor, AdFor::Help) << "kept until the next ad";
}

TEST_F(RewardTest, AnAutomaticAdPaysNothing) {
  Start();
  Listen();
  progress().coins = 20;
  const bool playing = level().gamePlaying;
  WatchAndClose(AdFor::None);
  EXPECT_EQ(progress().coins, 20);
  EXPECT_EQ(level().gamePlaying, playing);
  EXPECT_EQ(buttonTexts, 1);
}

TEST_F(RewardTest, TryAgainGivesTheExtraChance) {
  Load(Row(9));
  // Nine different kinds, so nothing matches and the seventh tap fills the tray and loses the
  // level.
  Kinds("ABCDEFGHI");
  for (int t = 0; t < 7; ++t) Tap(t);
  ASSERT_FALSE(level().gamePlaying);
  Listen();
  const int coins = progress().coins;
  WatchAndClose(AdFor::TryAgain);
  EXPECT_TRUE(level().gamePlaying);
  EXPECT_TRUE(level().trayItems.empty());
  EXPECT_EQ(level().extra, 100);
  EXPECT_EQ(progress().coins, coins);
  EXPECT_EQ(buttonTexts, 1);
}

TEST_F(RewardTest, SkipSkipsTheLevel) {
  std::vector<LevelLayout> levels(3, Row(9));
  Load(levels, 1);
  progress().currentLevel = 1;
  WatchAndClose(AdFor::Skip);
  EXPECT_EQ(progress().currentLevel, 2);
  EXPECT_GT(progress().scores[0], 0);
  // The close only queues the next level's scene; the change takes a frame.
  engine.Step();
  EXPECT_EQ(engine.activeSceneIndex(), 2);
}

TEST_F(RewardTest, AnExtraChanceOrSkipFromTheMenuHasNoBoardAndIsDropped) {
  std::vector<LevelLayout> levels(2, Row(9));
  Load(levels, 1);
  // LoadScene queues the menu and ApplyPendingLoads switches to it. The assertion below makes sure
  // no board is left that Skip could act on.
  engine.LoadScene(0);
  engine.ApplyPendingLoads();
  engine.Step();
  ASSERT_EQ(engine.Service<LevelScript>(), nullptr);
  Listen();
  WatchAndClose(AdFor::Skip);
  EXPECT_EQ(progress().currentLevel, 1);
  EXPECT_EQ(buttonTexts, 1);
}

// --- automatic ads ---

TEST_F(AdsTest, EveryThirdFinishedLevelShowsAnAdAndAMissedTurnStartsAgain) {
  Start();
  progress().gameTimePlayed = 0;
  service.ready = true;
  for (int n = 1; n <= 3; ++n) {
    ads().CountLevelEnd();
    // Despite its name this counts finished levels: 1, 2, then back to 0 as the third shows the
    // ad.
    EXPECT_EQ(progress().gameTimePlayed, n % 3);
    EXPECT_EQ(service.Count("Show"), n == 3 ? 1 : 0) << n;
  }
  EXPECT_EQ(hub().adFor, AdFor::None);

  // Nothing ready at the third: that turn is lost and a load starts.
  ads().interstitialAdState = AdStatus::None;
  service.calls.clear();
  for (int n = 1; n <= 3; ++n) ads().CountLevelEnd();
  EXPECT_EQ(service.Count("Show"), 0);
  EXPECT_EQ(service.Count("Load"), 1);
  // The counter wraps though nothing was shown, so the next turn is three levels away and not at
  // the very next one.
  EXPECT_EQ(progress().gameTimePlayed, 0);
}

TEST_F(AdsTest, AWonLevelCountsAndTheCounterIsSaved) {
  Load(Row(3));
  // Starting from 1 makes the win show as 2, short of the third level that would reset it.
  progress().gameTimePlayed = 1;
  Kinds("AAA");
  for (int t = 0; t < 3; ++t) Tap(t);
  ASSERT_FALSE(level().gamePlaying);
  EXPECT_EQ(progress().gameTimePlayed, 2);
  EXPECT_EQ(Prefs::Instance().GetInt("t_zumai_games_played"), 2);
}

TEST_F(AdsTest, MoreThanSevenReferralsSwitchAutomaticAdsOffForGood) {
  struct Case {
    int referred;
    bool noAds;
    int played;  // gameTimePlayed after one level from 2
    int shows;
  };
  // The limit is exclusive: 7 still wraps the counter and shows an ad, 8 leaves it at 2. The row
  // with 8 must stay last, since the checks after the loop rely on the noAds it sets.
  for (const Case c : {Case{7, false, 0, 1}, Case{8, true, 2, 0}}) {
    SCOPED_TRACE(c.referred);
    // Started afresh for each row, so the first row's Show is not counted in the second.
    Start();
    progress().noAds = false;
    progress().gameTimePlayed = 2;
    referredTo() = c.referred;
    service.ready = true;
    ads().CountLevelEnd();
    EXPECT_EQ(progress().noAds, c.noAds);
    EXPECT_EQ(Prefs::Instance().GetInt("t_zumai_game_no_ads"), c.noAds ? 1 : 0);
    EXPECT_EQ(progress().gameTimePlayed, c.played);
    EXPECT_EQ(service.Count("Show"), c.shows);
  }
  // Off for good, even when the count drops again.
  referredTo() = 0;
  progress().gameTimePlayed = 2;
  ads().CountLevelEnd();
  EXPECT_TRUE(progress().noAds);
  EXPECT_EQ(progress().gameTimePlayed, 2);
}

}  // namespace
}  // namespace kelvo::testing
