// The referral panel on the main screen, driven through the bot as a player would: its code
// entry, its help sub-panel and, without an account, the sign-in question.
#include <gtest/gtest.h>

#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

// The trace line after the script's last action.
nlohmann::json AfterMenuScript(const std::string& script, int referred = 0) {
  // Each call plays its script on a new bot, so a test that needs a longer path repeats it from
  // the start.
  std::ostringstream out;
  BotOptions options;
  options.trace = true;
  options.menu = true;
  options.referred = referred;
  options.script = script;
  Bot(options, out).Run();
  nlohmann::json last;
  for (const nlohmann::json& line : testing::BotLines(out.str())) {
    // An action the bot cannot carry out fails the test here, so a misspelt button cannot pass as
    // a press that did nothing.
    EXPECT_FALSE(line.contains("error")) << line.dump();
    if (line.contains("action")) last = line;
  }
  return last;
}

TEST(ReferPanel, TheCodeEntryTakesDigitsAndSendsFromFourOn) {
  // Characters that are not digits are dropped, so 12a-3 reads 123, and typing stops at ten
  // digits. Two Backspaces take 12345 down to 123, which is below four and makes send unusable
  // again.
  const struct {
    const char* script;
    const char* code;
    bool usable;
  } cases[] = {
      {"open:Refer,press:ReferCode,type:123", "123", false},
      {"open:Refer,press:ReferCode,type:1234", "1234", true},
      {"open:Refer,press:ReferCode,type:12a-3", "123", false},
      {"open:Refer,press:ReferCode,type:12345,key:Backspace,key:Backspace", "123", false},
      {"open:Refer,press:ReferCode,type:12345678901234", "1234567890", true},
      {"open:Refer,type:1234", "", false},  // nothing has the typing yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const nlohmann::json last = AfterMenuScript(c.script);
    // Must come before the reads below: last is const, and reading a missing key of a const json
    // object is undefined.
    ASSERT_TRUE(last.contains("refer"));
    EXPECT_EQ(last["refer"]["code"], c.code);
    EXPECT_EQ(last["refer"]["sendUsable"], c.usable);
    EXPECT_EQ(last["refer"]["codeShown"], true);
    EXPECT_EQ(last["refer"]["success"], false);
  }
}

TEST(ReferPanel, WithoutAnAccountShareAndSendAskToSignIn) {
  // The send case types four digits first, so send is usable and the question comes from the
  // missing account, not from a short code.
  for (const char* script :
       {"open:Refer,press:ReferShare", "open:Refer,press:ReferCode,type:1234,press:ReferSend"}) {
    SCOPED_TRACE(script);
    const nlohmann::json last = AfterMenuScript(script);
    EXPECT_EQ(last["panelTypes"], (nlohmann::json{"Refer", "AskPanel"}));
    // The typed 1234 is not recorded as the referrer.
    EXPECT_EQ(last["referredBy"], 0);
    EXPECT_EQ(last["shareText"], "") << "nothing shared";
  }
}

TEST(ReferPanel, TheHelpIsASubPanelTheBackKeyClosesFirst) {
  nlohmann::json last = AfterMenuScript("open:Refer,press:ReferHelp,wait:0.5");
  EXPECT_EQ(last["panelTypes"], (nlohmann::json{"Refer", "ReferHelp"}));
  EXPECT_EQ(last["refer"]["help"], true);
  last = AfterMenuScript("open:Refer,press:ReferHelp,wait:0.5,back");
  EXPECT_EQ(last["panelTypes"], (nlohmann::json{"Refer"}));
  EXPECT_EQ(last["refer"]["help"], false);
  // Closes the help by its own button and opens it again, to show that closing does not use it up.
  last =
      AfterMenuScript("open:Refer,press:ReferHelp,wait:0.5,press:ReferHelpClose,press:ReferHelp");
  EXPECT_EQ(last["panelTypes"], (nlohmann::json{"Refer", "ReferHelp"})) << "shown again";
  // The first back closes the help and the second the referral panel, after which the trace has no
  // refer field.
  last = AfterMenuScript("open:Refer,press:ReferHelp,wait:0.5,back,back");
  EXPECT_EQ(last["panelTypes"], nlohmann::json::array());
  EXPECT_FALSE(last.contains("refer"));
}

TEST(ReferPanel, TheRowsOfTheRewardsReachedAreTicked) {
  // Eight rows is the end of the list: 30 referrals tick the same rows as 8, while the count still
  // reads 30. With none, the trace must hold an empty array, not null.
  const struct {
    int referred;
    std::vector<int> ticked;
  } cases[] = {
      {0, {}}, {4, {1, 2, 3, 4}}, {8, {1, 2, 3, 4, 5, 6, 7, 8}}, {30, {1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.referred);
    const nlohmann::json last = AfterMenuScript("open:Refer", c.referred);
    EXPECT_EQ(last["refer"]["ticked"], nlohmann::json(c.ticked));
    EXPECT_EQ(last["refer"]["count"], std::to_string(c.referred));
  }
}

}  // namespace
}  // namespace kelvo
