// How a play ends and what it is worth: score, stars, the win and the loss, the extra chance,
// skipping, restarting and leaving.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "board/level_text.h"
#include "board_fixture.h"
#include "platform/core/log.h"
#include "platform/services/ads_house.h"
#include "platform/services/files.h"
#include "platform/services/game_services_local.h"
#include "state/build_settings.h"
#include "state/toast.h"

namespace kelvo::testing {
namespace {

// Plays levels to their end through the fixture and checks what is left behind in the level
// script, the progress, the analytics lines, the opened panels and the local leaderboard. WinLevel
// and LoseLevel reach the two ends by taps alone, so a test loads a layout with enough tiles first
// and sets the clock, helps or extra points before calling them. Log lines are collected only
// after CaptureLog.
class OutcomeTest : public BoardTest {
 protected:
  // The sink holds this and writes to log, so it is replaced here, before the members are
  // destroyed; a line logged later would otherwise land in a dead vector.
  ~OutcomeTest() override { SetLogSink({}); }

  // Three tiles of one kind: tapping them wins.
  void WinLevel() {
    Kinds("AAA");
    for (int t = 0; t < 3; ++t) Tap(t);
  }
  // Seven different kinds fill the tray of seven.
  void LoseLevel() {
    // Nine letters suit a row of nine: the seven taps use A to G, and tiles 7 and 8 stay on the
    // board for checks made after the loss.
    Kinds("ABCDEFGHI");
    for (int t = 0; t < 7; ++t) Tap(t);
  }
  bool Recorded(const std::string& line) {
    return std::find(analytics.begin(), analytics.end(), line) != analytics.end();
  }
  bool Opened(PanelType p) { return std::find(opened.begin(), opened.end(), p) != opened.end(); }
  void CaptureLog() {
    // The line arrives as a view, so it is copied into a string that outlives the call.
    SetLogSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
  }
  std::vector<std::string> log;
  // The player's entry on the local game-services leaderboard, or -1.
  static std::int64_t LeaderboardScore() {
    auto bytes = ReadWholeFile(LocalGameServices::Folder() / "leaderboards" /
                               (Settings().leaderboardId + ".json"));
    if (!bytes) return -1;
    // With exceptions turned off, malformed text gives a discarded value, which the is_object test
    // below turns into -1.
    auto j = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    // Indexing a missing "scores" key inserts null, which fails is_array, so an absent list and an
    // empty one both end as -1.
    if (!j.is_object() || !j["scores"].is_array() || j["scores"].empty()) return -1;
    return j["scores"][0].value("score", std::int64_t{-1});
  }
};

TEST_F(OutcomeTest, ScoreFromTimeHelpsAndExtraChances) {
  struct Case {
    float seconds;
    int helps, extra, score;
  };
  // The score is 1500 less one per whole second, 80 per help and the extra points: 1500 - 100 - 80
  // = 1320, and 1500 - 10 - 160 - 100 = 1230.
  const Case cases[] = {
      {100, 1, 0, 1320},  // one hint over 100 s
      {0, 0, 0, 1500},
      {10.5f, 2, 100, 1230},  // the clock is truncated to whole seconds
      {0, 0, 1250, 250},      // the lowest score the formula still gives
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    Load(Row(3));
    engine.StepSeconds(c.seconds);
    level().helpUsed = c.helps;
    level().extra = c.extra;
    EXPECT_EQ(level().GetScore(), c.score);
  }
}

TEST_F(OutcomeTest, ScoreBelow250IsReplacedByARandomOneStarScore) {
  Load(Row(3));
  level().extra = 1251;  // the formula gives 249
  std::vector<int> seen;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    // A fixed seed for each draw keeps the test repeatable while still sampling 200 different
    // draws.
    Random::Seed(seed);
    const int s = level().GetScore();
    EXPECT_GE(s, 250);
    EXPECT_LT(s, 500);
    EXPECT_EQ(LevelScript::GetStarsGot(s), 1);
    seen.push_back(s);
  }
  // Sorting first lets std::unique gather equal scores, so the distance below counts distinct
  // values; the range from 250 to 499 has room for 250 of them.
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 50) << "drawn, not fixed";
}

TEST_F(OutcomeTest, StarBounds) {
  // The upper bounds belong to the lower star: 600 still gives one and 601 two, 1000 still gives
  // two and 1001 three.
  const std::pair<int, int> cases[] = {{0, 1},    {250, 1},  {600, 1}, {601, 2},
                                       {1000, 2}, {1001, 3}, {1500, 3}};
  for (auto [score, stars] : cases) EXPECT_EQ(LevelScript::GetStarsGot(score), stars) << score;
}

TEST_F(OutcomeTest, LiveStarProgressFillsAt250And600And1000) {
  struct Case {
    int points;
    float fraction;
  };
  // Each star fills linearly over its own span: 425 is 175 of the 350 points between 250 and 600,
  // hence 1.5, and 800 is 200 of the 400 up to 1000, hence 2.5. Points below 0 stay at 0 and
  // points above 1000 stay at 3.
  const Case cases[] = {
      {-40, 0},    {0, 0},   {1, 1 / 250.f},       {125, 0.5f}, {250, 1},  {251, 1 + 1 / 350.f},
      {425, 1.5f}, {600, 2}, {601, 2 + 1 / 400.f}, {800, 2.5f}, {1000, 3}, {1001, 3},
      {5000, 3},
  };
  Load(Row(3));
  // One point per match makes tilesMatched the point count itself, so a case can set any value,
  // even a negative one that play would not reach.
  level().perTileScore = 1;
  for (const auto& c : cases) {
    level().tilesMatched = c.points;
    EXPECT_FLOAT_EQ(level().GetStarsGotFraction(), c.fraction) << c.points;
  }
  // Helps, extra chances and the clock take points off.
  level().tilesMatched = 1000;
  // 1000 points less 160 for two helps, 100 extra and 40 seconds leave 700, a quarter of the way
  // through the third star, so 2.25.
  level().helpUsed = 2;
  level().extra = 100;
  engine.StepSeconds(40);
  EXPECT_FLOAT_EQ(level().GetStarsGotFraction(), 2 + (700 - 600) / 400.f);
}

// The header's stars during a play are the whole stars that play would win: the won panel,
// which shows the best score's stars, shows as many after a first play.
TEST_F(OutcomeTest, TheHeaderShowsTheWholeStarsTheWonPanelGives) {
  struct Case {
    int helps, stars;  // 1500 - 80 per help, less the second of play
  };
  // Before the clock these give 540, 860 and 1500 points. The order must rise because progress
  // keeps the best score across loads: a weaker play after a stronger one would leave GetStars(1)
  // at the earlier count.
  for (Case c : {Case{12, 1}, Case{8, 2}, Case{0, 3}}) {  // each best better than the last
    SCOPED_TRACE(c.helps);
    Load(Row(3));
    level().helpUsed = c.helps;
    // Writing helpUsed directly tells nobody, so the event is raised by hand to make the header
    // work out its stars again.
    hub().UpdateStars.Raise();
    auto* header = Find<LevelText>();
    ASSERT_NE(header, nullptr);
    const Image* fills[] = {header->star1, header->star2, header->star3};
    for (int i = 0; i < 3; ++i)
      EXPECT_FLOAT_EQ(fills[i]->fillAmount, i < c.stars ? 1.f : 0.f) << "star " << i + 1;

    WinLevel();
    EXPECT_EQ(level().starsGot, c.stars);
    EXPECT_EQ(progress().GetStars(1), c.stars) << "the won panel's stars";
  }
}

TEST_F(OutcomeTest, WinScoresUnlocksPaysAndSaves) {
  CaptureLog();
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  progress().coins = 100;
  // Twenty seconds cost twenty points, which gives the 1480 expected as score, best, total and
  // leaderboard entry.
  engine.StepSeconds(20);
  WinLevel();
  LevelScript& l = level();
  EXPECT_FALSE(l.gamePlaying);
  EXPECT_EQ(l.score, 1480);
  EXPECT_EQ(l.starsGot, 3);
  EXPECT_EQ(progress().scores[0], 1480);
  EXPECT_EQ(progress().totalScore, 1480);
  EXPECT_EQ(progress().currentLevel, 2);
  // The reward varies between 5 and 19 coins, so the coin check below reads the amount from the
  // script instead of fixing it.
  EXPECT_GE(l.gameWonReward, 5);
  EXPECT_LT(l.gameWonReward, 20);
  EXPECT_EQ(progress().coins, 100 + 1 + l.gameWonReward) << "the triple's coin and the reward";
  EXPECT_TRUE(Opened(PanelType::GameWon));
  EXPECT_FALSE(Opened(PanelType::RateApp));
  EXPECT_EQ(progress().gameTimePlayed, 1) << "the ad counter advanced";
  EXPECT_TRUE(Recorded("0:0:lc:1"));
  EXPECT_EQ(LeaderboardScore(), 1480) << "the new total reached the leaderboard";

  // A second report of the end changes nothing.
  const int coins = progress().coins;
  const auto lines = analytics.size();
  // A second payout would show in the coins and a second report in the number of analytics lines,
  // so both are compared.
  l.GameWon();
  l.EndGame();
  EXPECT_EQ(progress().coins, coins);
  EXPECT_EQ(analytics.size(), lines);
}

TEST_F(OutcomeTest, ALowerScoreOrAnOlderLevelChangesNeitherBestNorUnlock) {
  CaptureLog();
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  // The total matches the two scores, 1499 + 800 = 2299. Winning level 1 with 1500 improves its
  // best by one point, so the total must become 2300 and not grow by the whole score.
  progress().scores = {1499, 800};
  progress().totalScore = 2299;
  progress().currentLevel = 2;  // level 1 is an older level now
  WinLevel();
  EXPECT_EQ(level().score, 1500);
  EXPECT_EQ(progress().scores[0], 1500);
  EXPECT_EQ(progress().totalScore, 2300) << "raised by the difference only";
  EXPECT_EQ(progress().currentLevel, 2);

  // The first win improved the total, so its log lines are dropped; the check at the end then sees
  // only the weaker play, which must log nothing that starts with "Leaderboard".
  log.clear();
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  engine.StepSeconds(30);
  WinLevel();
  EXPECT_EQ(level().score, 1470);
  EXPECT_EQ(level().starsGot, 3);
  EXPECT_EQ(progress().scores[0], 1500);
  EXPECT_EQ(progress().totalScore, 2300);
  EXPECT_TRUE(
      std::none_of(log.begin(), log.end(), [](auto& l) { return l.rfind("Leaderboard", 0) == 0; }));
}

TEST_F(OutcomeTest, LevelTenAsksForARatingInsteadOfAnAd) {
  std::vector<LevelLayout> levels(11, Row(3));
  for (int which : {10, 11}) {
    SCOPED_TRACE(which);
    Load(levels, which);
    // Progress outlives a load, so the ad counter is set back for each level: it stays 0 where the
    // rating panel opens and becomes 1 where the end is counted.
    progress().gameTimePlayed = 0;
    opened.clear();
    WinLevel();
    EXPECT_EQ(Opened(PanelType::RateApp), which == 10);
    EXPECT_EQ(progress().gameTimePlayed, which == 10 ? 0 : 1);
  }
}

TEST_F(OutcomeTest, EveryThirdFinishedLevelShowsAnAdUnlessReferralsTurnedThemOff) {
  CaptureLog();
  Load(Row(9));
  // The ad asked for at start is in before play, so the third end finds one whatever the
  // levels' frames add up to against the house ad's load time; once shown, it takes every tap.
  auto& house = *dynamic_cast<HouseAdService*>(AdService::Instance);
  engine.StepSeconds(house.loadSeconds + 0.1f);
  ASSERT_TRUE(house.IsInterstitialReady());
  for (int played = 1; played <= 3; ++played) {
    Load(Row(9));
    LoseLevel();
    // The counter runs 1, 2 and then back to 0 on the third end, the one that shows the ad. Losses
    // count here just as the wins do in the tests above.
    EXPECT_EQ(progress().gameTimePlayed, played % 3);
    EXPECT_EQ(house.IsShowing(), played == 3) << played;
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ads: interstitial for None"), 1);
  EXPECT_EQ(hub().adFor, AdFor::None);
  engine.StepSeconds(house.closeAfterSeconds + 0.1f);
  ASSERT_NE(house.closeButton(), nullptr);
  TapUi(*house.closeButton());
  ASSERT_FALSE(house.IsShowing());

  Load(Row(9));
  referredTo() = 8;
  // Starting from 1 exposes both mistakes: counting this end would give 2, and a reset would give
  // 0.
  progress().gameTimePlayed = 1;
  LoseLevel();
  EXPECT_TRUE(progress().noAds);
  EXPECT_EQ(progress().gameTimePlayed, 1) << "this level end is not counted";
  EXPECT_FALSE(house.IsShowing());
}

TEST_F(OutcomeTest, LossKeepsTheBestScoreAndOffersTheEndPanel) {
  Load(Row(9));
  progress().scores[0] = 900;
  LoseLevel();
  EXPECT_FALSE(level().gamePlaying);
  // The lost play still works out a score of 1500, well above the stored 900, so an unchanged best
  // shows that a loss is not recorded.
  EXPECT_EQ(level().score, 1500);
  EXPECT_EQ(progress().scores[0], 900);
  EXPECT_EQ(progress().currentLevel, 1);
  EXPECT_TRUE(Opened(PanelType::GameEnd));
  EXPECT_TRUE(Recorded("0:0:lf:1"));
  Tap(7);
  EXPECT_EQ(unit(7).tileState, TileState::Active) << "no taps after the end";
}

TEST_F(OutcomeTest, ExtraChancePaymentRule) {
  struct Case {
    int coins, referred;
    bool granted;
    int coinsAfter;
  };
  // The chance costs 70 coins or is free from four referrals. 69 coins with three referrals misses
  // both bounds by one, and 500 coins with four referrals stay untouched because the free way
  // comes first.
  const Case cases[] = {{69, 3, false, 69}, {70, 0, true, 0}, {0, 4, true, 0}, {500, 4, true, 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.referred) + " referred");
    Load(Row(9));
    LoseLevel();
    Wallet(c.coins, c.referred);
    int refreshes = 0;
    const EventToken token = hub().CheckButtonText.Add([&] { ++refreshes; });
    RunAction("tryAgain");
    // The handler refers to this iteration's counter, so it is removed before that variable goes
    // out of scope.
    hub().CheckButtonText.Remove(token);
    EXPECT_EQ(level().gamePlaying, c.granted);
    EXPECT_EQ(progress().coins, c.coinsAfter);
    EXPECT_EQ(level().extra, c.granted ? 100 : 0);
    EXPECT_EQ(Opened(PanelType::MiniShop), !c.granted);
    EXPECT_EQ(hub().adFor, c.granted ? AdFor::None : AdFor::TryAgain);
    EXPECT_EQ(Recorded("0:0:ec:1"), c.granted);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(level().trayItems.size(), c.granted ? 0u : 7u);
  }
}

TEST_F(OutcomeTest, ExtraChanceSendsTheTrayHomeAndCoveredTilesShadeAFrameLater) {
  // Tile 2 lies under tile 3; taking tile 3 first frees it.
  Load(Piles(2, 5));
  PileKinds("AB", "CDEFG");
  // Lids are tiles 7..11; take lid 7 (frees covered tile 2), then six more different kinds.
  for (int t : {7, 2, 0, 1, 8, 9, 10}) Tap(t);
  ASSERT_FALSE(level().gamePlaying);
  int closed = 0;
  const EventToken token =
      hub().ClosePanel.Add([&](PanelType p) { closed += p == PanelType::GameEnd; });
  progress().coins = 70;
  level().TryAgain();  // at once: the last tile is still flying into the tray
  hub().ClosePanel.Remove(token);
  EXPECT_TRUE(level().gamePlaying);
  EXPECT_TRUE(level().trayItems.empty());
  EXPECT_TRUE(level().undoTiles.empty());
  EXPECT_EQ(closed, 1);
  // Straight after the call even tile 2 is Active although lid 7 is back above it; covering is
  // worked out in the next Step, which turns it Inactive.
  for (int t : {7, 2, 0, 1, 8, 9, 10}) EXPECT_EQ(unit(t).tileState, TileState::Active) << t;
  engine.Step();
  EXPECT_EQ(unit(2).tileState, TileState::Inactive) << "its lid is back";
  EXPECT_EQ(unit(7).tileState, TileState::Active);
  engine.StepSeconds(1);
  for (int t : {7, 2, 0, 1, 8, 9, 10}) {
    EXPECT_NEAR(Pos(t).x, unit(t).initialPosition.x, 1e-4) << t;
    EXPECT_NEAR(Pos(t).y, unit(t).initialPosition.y, 1e-4) << t;
  }
  // The extra chance can be taken again, each time for another 100 points.
  for (int t : {7, 0, 1, 8, 9, 10, 11}) Tap(t);
  ASSERT_FALSE(level().gamePlaying);
  // The first chance used up the 70 coins, so four referrals make this second one free.
  referredTo() = 4;
  level().TryAgain();
  EXPECT_EQ(level().extra, 200);
  // Time has passed since the load, so the expected score takes off the whole seconds on the level
  // clock as well as the two chances.
  EXPECT_EQ(level().GetScore(), 1500 - 200 - static_cast<int>(engine.timeSinceLevelLoad()));
}

TEST_F(OutcomeTest, SkipPaymentRule) {
  struct Case {
    int coins, referred;
    bool skipped;
    int coinsAfter;
    const char* says;  // the toast over the next level
  };
  // A skip costs 100 coins or is free from seven referrals; the first case is one short of both
  // and must open the shop, leaving the player on level 1.
  const Case cases[] = {{99, 6, false, 99, ""},
                        {100, 0, true, 0, "Level skipped for 100 coins"},
                        {0, 7, true, 0, LevelScript::kSkippedFree}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.referred) + " referred");
    Load(std::vector<LevelLayout>{Row(3), Row(6)});
    engine.StepSeconds(Toast::kSeconds + 0.1f);  // an earlier case's toast has gone
    Wallet(c.coins, c.referred);
    // An earlier case may have unlocked level 2, so the unlock is put back before the skip is
    // judged.
    progress().currentLevel = 1;
    RunAction("skipLevel");
    engine.Step();
    EXPECT_EQ(progress().coins, c.coinsAfter);
    EXPECT_EQ(Opened(PanelType::MiniShop), !c.skipped);
    EXPECT_EQ(hub().adFor, c.skipped ? AdFor::None : AdFor::Skip);
    EXPECT_EQ(progress().currentLevel, c.skipped ? 2 : 1);
    EXPECT_EQ(engine.activeSceneIndex(), c.skipped ? 2 : 1);
    EXPECT_EQ(Toast::Showing(engine), c.says);
    if (c.skipped) {
      // Skipped during play: the skip, then the quit as the board goes, then the next level starts.
      EXPECT_EQ(analytics, (std::vector<std::string>{"0:0:lsk:1", "0:0:lq:1", "0:0:ls:2"}));
    } else {
      EXPECT_TRUE(analytics.empty());
    }
  }
}

TEST_F(OutcomeTest, ASkipScoresOneStarAndOnlyImprovesTheBest) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    Load(std::vector<LevelLayout>{Row(3), Row(3)});
    progress().scores = {0, 0};
    progress().totalScore = 0;
    progress().currentLevel = 1;
    // Seeding comes after Load, so the score drawn by the skip depends on the seed and not on
    // random numbers used while loading.
    Random::Seed(seed);
    level().SkipAfterAd();
    const int s = progress().scores[0];
    ASSERT_GE(s, 250);
    ASSERT_LT(s, 400);
    EXPECT_EQ(progress().GetStars(1), 1);
    EXPECT_EQ(progress().totalScore, s);
    engine.Step();
  }
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  // A skip draws at most 399, so 1200 beats any draw, and both best and total must stay as they
  // are.
  progress().scores = {1200, 0};
  progress().totalScore = 1200;
  level().SkipAfterAd();
  EXPECT_EQ(progress().scores[0], 1200);
  EXPECT_EQ(progress().totalScore, 1200);
  EXPECT_TRUE(level().gamePlaying) << "skipping leaves the play as it was";
}

TEST_F(OutcomeTest, RestartRecordsRestartThenQuitAndPlaysAFreshBoard) {
  Load(Row(6));
  Kinds("AABBCC");
  Tap(0);
  // Two helps and a tile in the tray mark the old play; the fresh board must show neither.
  level().helpUsed = 2;
  analytics.clear();
  RunAction("restart");
  engine.Step();
  // The old level reports its quit as its scene goes, so that line falls between the restart and
  // the new start.
  EXPECT_EQ(analytics, (std::vector<std::string>{"0:0:re:1", "0:0:lq:1", "0:0:ls:1"}));
  ASSERT_NE(engine.Service<LevelScript>(), nullptr);
  EXPECT_EQ(level().helpUsed, 0);
  EXPECT_TRUE(level().trayItems.empty());
  EXPECT_LT(engine.timeSinceLevelLoad(), 0.1f);
}

TEST_F(OutcomeTest, LeavingReportsAQuitOnlyDuringPlay) {
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  analytics.clear();
  RunAction("home");
  engine.Step();
  EXPECT_EQ(engine.activeSceneIndex(), 0);
  EXPECT_EQ(analytics, std::vector<std::string>{"0:0:lq:1"});

  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  WinLevel();
  analytics.clear();
  RunAction("home");
  engine.Step();
  EXPECT_TRUE(analytics.empty()) << "a won play is over, not quit";
}

TEST_F(OutcomeTest, NextLoadsTheFollowingLevelOrTheMenuAfterTheLast) {
  const std::vector<LevelLayout> levels{Row(3), Row(3)};
  // With two levels, level 1 leads to scene 2, and level 2, being the last, leads to the menu at
  // scene 0.
  for (auto [from, to] : {std::pair{1, 2}, std::pair{2, 0}}) {
    Load(levels, from);
    WinLevel();
    RunAction("next");
    engine.Step();
    EXPECT_EQ(engine.activeSceneIndex(), to) << "from " << from;
  }
}

TEST_F(OutcomeTest, ProgressSurvivesTheLevelScene) {
  Load(std::vector<LevelLayout>{Row(3), Row(3)});
  WinLevel();
  // Both values are read after the win has paid and before the scene changes, so any difference
  // later comes from the change itself.
  const int coins = progress().coins, best = progress().scores[0];
  RunAction("next");
  engine.Step();
  EXPECT_EQ(level().currentLevel, 2);
  EXPECT_EQ(progress().coins, coins);
  EXPECT_EQ(progress().scores[0], best);
  EXPECT_EQ(progress().currentLevel, 2);
}

}  // namespace
}  // namespace kelvo::testing
