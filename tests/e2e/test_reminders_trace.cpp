// The bot's trace carries the reminders the game has scheduled, counted on its clock: none
// until the player asks for them, by the one question after a won level or in the settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

// Level 1 with the first seed, won by the quick erase; the won panel is up after the wait.
constexpr const char* kWinLevel1 = "tap:0,tap:2,tap:5,tap:1,tap:6,tap:7,tap:3,tap:4,quick,wait:3";

// The options come by value, so the trace flag and script set here never reach the caller's copy
// and one BotOptions can serve several runs. An error line fails the test but the rest is still
// read; EXPECT is used because ASSERT cannot return from a function with a result.
std::vector<nlohmann::json> Steps(BotOptions o, const std::string& script) {
  o.trace = true;
  o.script = script;
  std::ostringstream out;
  EXPECT_EQ(Bot(o, out).Run(), 0) << out.str();
  std::vector<nlohmann::json> actions;
  for (const nlohmann::json& line : testing::BotLines(out.str())) {
    EXPECT_FALSE(line.contains("error")) << line;
    if (line.contains("action")) actions.push_back(line);
  }
  return actions;
}

// A const json must hold the key it is indexed with, so each step passed in needs panelTypes.
bool Asked(const std::vector<nlohmann::json>& steps) {
  for (const auto& s : steps)
    for (const auto& p : s["panelTypes"])
      if (p == "AskReminders") return true;
  return false;
}

TEST(RemindersTrace, AStartSchedulesNoneUntilThePlayerAsks) {
  const auto steps = Steps({}, "wait:1");
  ASSERT_FALSE(steps.empty());
  EXPECT_TRUE(steps.back()["reminders"].empty()) << steps.back().dump();
}

TEST(RemindersTrace, TheQuestionAfterTheFirstWinIsAskedOnce) {
  struct Case {
    const char* answer;
    std::size_t reminders;
  };
  const auto dir = std::filesystem::path(KELVO_TEST_TMP) / "e2e" / "reminders_question";
  for (const Case& c : {Case{"press:RemindersYesButton", 10}, Case{"press:RemindersNoButton", 0},
                        Case{"back", 0}}) {
    SCOPED_TRACE(c.answer);
    // Each case starts from an empty data folder; an answer left by the case before would keep the
    // question from coming up.
    std::filesystem::remove_all(dir);
    BotOptions o;
    o.dataDir = dir.string();
    const auto first = Steps(o, std::string(kWinLevel1) + "," + c.answer + ",wait:0.5");
    ASSERT_GE(first.size(), 2u);
    EXPECT_TRUE(Asked(first));
    const nlohmann::json& answered = first.back();
    EXPECT_EQ(answered["panelTypes"], nlohmann::json::array({"GameWon"}));
    ASSERT_EQ(answered["reminders"].size(), c.reminders) << answered.dump();
    if (c.reminders) {
      EXPECT_EQ(answered["reminders"][0]["title"], "BORED!");
      EXPECT_EQ(answered["reminders"][0]["body"], "Play Kelvo and relax.");
    }

    // The folder is kept between the two runs, so this second bot starts from what the first one
    // stored.
    const auto again = Steps(o, kWinLevel1);
    EXPECT_FALSE(Asked(again)) << "asked once only";
    EXPECT_EQ(again.back()["reminders"].size(), c.reminders) << "the answer holds at a new start";
  }
}

TEST(RemindersTrace, TheSettingsSwitchTurnsThemOnFromNow) {
  BotOptions o;
  o.menu = true;
  const auto steps = Steps(o, "press:SettingsButton,wait:1,press:RemindersSwitch");
  ASSERT_EQ(steps.back()["reminders"].size(), 10u) << steps.back().dump();
  const auto& first = steps.back()["reminders"][0];
  // The count runs down on the game's clock, so a few seconds may have passed: 167996 would do,
  // 167995 would not.
  EXPECT_GT(first["dueInSeconds"], 168000 - 5);
  EXPECT_LE(first["dueInSeconds"], 168000);
  // Both values come from one trace line, so the time passed cancels out: the tenth reminder lies
  // 9912000 seconds after the first.
  EXPECT_EQ(
      steps.back()["reminders"][9]["dueInSeconds"].get<int>() - first["dueInSeconds"].get<int>(),
      10080000 - 168000);
}

}  // namespace
}  // namespace kelvo
