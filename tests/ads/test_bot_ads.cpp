// The bot and the ads: watching an ad from the offer panel, closing the house ad, a failing
// service, and the ad state in the trace.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

using testing::BotLines;

// Plays scripted actions through the bot and returns its JSON trace, one object for each action,
// so a test finds a result by the action's place in the script. Waits are actions too and take an
// index. A run that exits with an error or traces one fails the test here, and lines that are not
// actions are dropped. The last test runs the bot directly, because it needs the outcome lines as
// well.
std::vector<nlohmann::json> Trace(BotOptions o, const std::string& script) {
  o.level = 1;
  o.trace = true;
  o.script = script;
  std::ostringstream out;
  Bot bot(o, out);
  EXPECT_EQ(bot.Run(), 0);
  std::vector<nlohmann::json> actions;
  for (auto& l : BotLines(out.str())) {
    EXPECT_FALSE(l.contains("error")) << l;
    if (l.contains("action")) actions.push_back(l);
  }
  return actions;
}

TEST(BotAdsTest, OptionsAndActionsParse) {
  auto o = ParseBotArgs({"--ad-fail", "--script", "watchad,closead"});
  ASSERT_TRUE(o) << o.Error();
  EXPECT_TRUE(o->adFail);
  const auto actions = ParseBotScript(o->script);
  ASSERT_TRUE(actions) << actions.Error();
  // watchad takes no argument, so the whole script is refused.
  EXPECT_FALSE(ParseBotScript("watchad:1"));
}

TEST(BotAdsTest, AnAdWatchedForAHelpFromTheOfferPanelGivesThatHelp) {
  struct Case {
    const char* help;
    int coins;  // after the help, which the ad's 50 coins paid
    std::size_t tray;
  };
  // Tiles 0 and 3 are of one kind, free at the start of level 1 with the first seed.
  for (const Case& c : {Case{"undo", 0, 1}, Case{"hint", 1, 0}, Case{"shuffle", 0, 2}}) {
    SCOPED_TRACE(c.help);
    BotOptions o;
    o.coins = 0;
    // By index: 0 wait, 1 and 2 taps, 3 wait, 4 the help, 5 wait, 6 watchad, 7 closead, 8 wait.
    // The help's effect is read at 8, after the close has had time to work.
    const auto t = Trace(o, std::string("wait:1.2,tap:0,tap:3,wait:0.5,") + c.help +
                                ",wait:0.5,watchad,closead,wait:0.5");
    ASSERT_EQ(t.size(), 9u);
    // With no coins the help opens the offer panel, and the ad's reason is already set before an
    // ad is asked for.
    EXPECT_EQ(t[4]["panelTypes"], nlohmann::json::array({"MiniShop"}));
    EXPECT_EQ(t[4]["adFor"], "Help");
    EXPECT_EQ(t[6]["ad"], "Loaded");
    EXPECT_TRUE(t[6]["adShowing"]);
    EXPECT_EQ(t[6]["panelTypes"], nlohmann::json::array());
    EXPECT_EQ(t[6]["helpUsed"], 0);
    EXPECT_FALSE(t[7]["adShowing"]);
    EXPECT_EQ(t[8]["helpUsed"], 1) << "the help the ad was watched for";
    EXPECT_EQ(t[8]["coins"], c.coins);
    EXPECT_EQ(t[8]["tray"].size(), c.tray);
    EXPECT_EQ(t[7]["ad"], "Loading") << "the next ad loads";
  }
}

TEST(BotAdsTest, AFailingServiceWaitsAndRetries) {
  BotOptions o;
  o.adFail = true;
  // The checks fall at 1.5, 10.5 and 11.5 s. A load takes about a second to fail, so the retry
  // comes near 11 s and its own failure near 12 s; the last check lands between them.
  const auto t = Trace(o, "wait:1.5,wait:9,wait:1");
  EXPECT_EQ(t[0]["ad"], "Waiting");
  EXPECT_EQ(t[1]["ad"], "Waiting");
  EXPECT_EQ(t[2]["ad"], "Loading");
}

TEST(BotAdsTest, TheAutomaticAdAfterTheThirdPlayIsClosedBeforeTheFourth) {
  BotOptions o;
  o.level = 1;
  o.plays = 4;
  o.trace = true;
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0);
  int plays = 0;
  bool shown = false;
  for (const auto& l : BotLines(out.str())) {
    if (l.contains("action") && l["adShowing"] == true) shown = true;
    if (l.contains("outcome")) {
      ++plays;
      EXPECT_TRUE(l["outcome"] == "won" || l["outcome"] == "lost") << l;
    }
  }
  // Four outcomes prove that the ad did not block the fourth play, and shown proves that there was
  // one to close.
  EXPECT_EQ(plays, 4);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace kelvo
