// The board tells what happens in a level through its events and asks the referral rewards
// what they free: with both provided by someone other than the app, the managers above the
// board hear nothing of the play.
#include <string>
#include <vector>

#include "board_fixture.h"
#include "state/level_events.h"
#include "state/referral_rewards.h"

namespace kelvo::testing {
namespace {

// Swaps the app's event and reward providers for its own, plays a level through the board fixture
// and compares what was heard, in order, as short strings. The constructor hooks the listeners up
// once; Listen loads a level first and provides the two objects afterwards, so the list holds the
// play and not that load. Analytics, coins and play time that stay empty or zero show that nothing
// else reacted.
class LevelEventsTest : public BoardTest {
 protected:
  struct Rewards : ReferralRewards {
    int referred = 0;
    int referredPlayers() const override { return referred; }
  };

  // These members are destroyed before the base fixture, so the engine must let go of both
  // pointers while they are still valid.
  ~LevelEventsTest() override {
    engine.Provide<LevelEvents>(nullptr);
    engine.Provide<ReferralRewards>(nullptr);
  }

  LevelEventsTest() {
    auto say = [this](const char* what) {
      return [this, what](int level) { heard.push_back(what + std::to_string(level)); };
    };
    events.started.Add(say("started "));
    events.won.Add(say("won "));
    events.lost.Add(say("lost "));
    events.skipped.Add(say("skipped "));
    events.quit.Add(say("quit "));
    events.restarted.Add(say("restarted "));
    // The comparison runs at the moment of the event, so progress must already hold the new total
    // when the best score is told.
    events.bestScore.Add([this](int total) {
      heard.push_back(total == progress().totalScore ? "best, the total" : "best, another total");
    });
    events.ended.Add([this](LevelEvents::Ended e) {
      heard.push_back("ended " + std::to_string(e.level) + (e.rateAsked ? " rate" : ""));
    });
    // An ability without a name here is recorded as "?", which makes an unexpected help fail the
    // list comparison.
    events.helpUsed.Add([this](int level, AbilityType help) {
      const char* name = help == AbilityType::Undo       ? "undo"
                         : help == AbilityType::Shuffle  ? "shuffle"
                         : help == AbilityType::Hint     ? "hint"
                         : help == AbilityType::TryAgain ? "extra chance"
                                                         : "?";
      heard.push_back(std::string(name) + " " + std::to_string(level));
    });
  }

  // Loads the level, then hears its events instead of the app's reactions.
  void Listen(const std::vector<LevelLayout>& levels, int which = 1) {
    Load(levels, which);
    engine.Provide<LevelEvents>(&events);
    engine.Provide<ReferralRewards>(&rewards);
    progress().gameTimePlayed = 0;
    progress().totalScore = 0;
    analytics.clear();
  }

  LevelEvents events;
  Rewards rewards;
  std::vector<std::string> heard;
};

TEST_F(LevelEventsTest, APlayIsToldInTheOrderItHappens) {
  struct Case {
    const char* name;
    int which, tiles;
    const char* kinds;
    int taps;
    std::vector<std::string> heard;
  } cases[] = {
      {"win", 1, 3, "AAA", 3, {"won 1", "best, the total", "ended 1"}},
      {"loss", 1, 9, "ABCDEFGHI", 7, {"lost 1", "ended 1"}},
      {"win on the rating request's level",
       10,
       3,
       "AAA",
       3,
       {"won 10", "best, the total", "ended 10 rate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    // Ten equal levels let a case pick number 10. In the loss case seven taps take seven different
    // kinds, so no triple can form.
    Listen(std::vector<LevelLayout>(10, Row(c.tiles)), c.which);
    Kinds(c.kinds);
    for (int t = 0; t < c.taps; ++t) Tap(t);
    EXPECT_EQ(heard, c.heard);
    EXPECT_TRUE(analytics.empty()) << analytics.front();
    EXPECT_EQ(progress().gameTimePlayed, 0) << "no interstitial was counted";
    // The next case clears the list before it loads, so a recorder left in place would hear that
    // load and put its events ahead of the play.
    engine.Provide<LevelEvents>(nullptr);
  }
}

TEST_F(LevelEventsTest, HelpsAreToldAndTheRewardsSayWhichAreFree) {
  Listen({Row(9)});
  Kinds("AABBCCDDE");
  progress().coins = 0;
  // Frees shuffle, undo, the extra chance and hint; not a skip.
  rewards.referred = static_cast<int>(AbilityType::Hint);
  // Undo needs a tile in the tray, and so does the hint: tile 0 is taken back at once, then tile 2
  // stays for the later helps.
  Tap(0);
  level().UndoChange();
  Tap(2);
  level().ShuffleItems();
  level().GiveHint();
  level().TryAgain();
  level().RestartGame();
  // The step lets the restart's reload finish, so the old level's quit and the new one's start are
  // in the list before it is compared.
  engine.Step();
  EXPECT_EQ(heard, (std::vector<std::string>{"undo 1", "shuffle 1", "hint 1", "extra chance 1",
                                             "restarted 1", "quit 1", "started 1"}));
  EXPECT_EQ(progress().coins, 0);
  EXPECT_TRUE(analytics.empty()) << analytics.front();
}

}  // namespace
}  // namespace kelvo::testing
