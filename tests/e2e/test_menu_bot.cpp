// The bot on the main screen: through the level map into a level and back, and the menu
// actions and trace fields.
#include <gtest/gtest.h>

#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

using testing::BotLines;

std::vector<nlohmann::json> RunMenu(const std::string& script, BotOptions o = {},
                                    std::vector<nlohmann::json>* errors = nullptr) {
  o.menu = true;
  o.trace = true;
  o.script = script;
  std::ostringstream out;
  Bot bot(o, out);
  EXPECT_EQ(bot.Run(), 0) << out.str();
  std::vector<nlohmann::json> steps;
  for (auto& l : BotLines(out.str())) {
    if (l.contains("error")) {
      if (errors)
        errors->push_back(l);
      else
        ADD_FAILURE() << l.dump();
    }
    if (l.contains("action")) steps.push_back(l);
  }
  return steps;
}

TEST(MenuBotTest, FromTheMapIntoTheCurrentLevelAndBackToItsStars) {
  auto steps = RunMenu(
      "press:LevelsButton,wait:0.5,level:1,wait:0.5,play,wait:3,home,wait:1,"
      "press:LevelsButton,wait:2.5");
  ASSERT_EQ(steps.size(), 10u);
  EXPECT_EQ(steps[0]["map"]["buttons"][0], (nlohmann::json{1, "current", 0}));
  EXPECT_EQ(steps[2]["scene"], 1) << "level:1 starts level 1";
  EXPECT_EQ(steps[5]["currentLevel"], 2) << "the play is won";
  EXPECT_EQ(steps[7]["scene"], 0);
  const auto& map = steps[9]["map"];
  EXPECT_EQ(map["chapter"], 1);
  EXPECT_EQ(map["title"], "CHAPTER 01");
  EXPECT_EQ(map["buttons"][0][0], 1);
  EXPECT_EQ(map["buttons"][0][1], "completed");
  EXPECT_GE(map["buttons"][0][2].get<int>(), 1);
  EXPECT_EQ(map["buttons"][1], (nlohmann::json{2, "current", 0}));
  EXPECT_EQ(map["buttons"][2], (nlohmann::json{3, "locked", 0}));
}

TEST(MenuBotTest, OpensPanelsByTypeAndTracesTheSettings) {
  std::vector<nlohmann::json> errors;
  auto steps = RunMenu("open:Levels,wait:0.3,back,open:NoSuchPanel", {}, &errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(steps[0]["panelTypes"], nlohmann::json{"Levels"});
  EXPECT_TRUE(steps[0].contains("map"));
  EXPECT_EQ(steps[2]["panelTypes"], nlohmann::json::array());
  EXPECT_FALSE(steps[2].contains("map"));
  for (const char* field : {"uiColor", "imagePack", "iconsUnlocked", "difficultyLevel",
                            "animationSpeed", "tileScaleSize", "firstTime"})
    EXPECT_TRUE(steps[0].contains(field)) << field;
  EXPECT_EQ(steps[0]["uiColor"], 5);
  EXPECT_EQ(steps[0]["iconsUnlocked"], (nlohmann::json{50, 0, 0}));
}

}  // namespace
}  // namespace kelvo
