// The bot's trace carries the reminders the game has scheduled, counted on its clock.
#include <gtest/gtest.h>

#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

TEST(RemindersTrace, AStartOfTheGameSchedulesTheSeries) {
  std::ostringstream out;
  BotOptions options;
  options.trace = true;
  options.script = "wait:1";
  Bot(options, out).Run();
  nlohmann::json last;
  for (const nlohmann::json& line : testing::BotLines(out.str()))
    if (line.contains("action")) last = line;
  ASSERT_EQ(last["reminders"].size(), 10u) << last.dump();
  EXPECT_EQ(last["reminders"][0]["title"], "BORED!");
  EXPECT_EQ(last["reminders"][0]["body"], "Play Kelvo and relax.");
  EXPECT_EQ(last["reminders"][0]["dueInSeconds"], 168000 - 1);
  EXPECT_EQ(last["reminders"][9]["dueInSeconds"], 10080000 - 1);
}

}  // namespace
}  // namespace kelvo
