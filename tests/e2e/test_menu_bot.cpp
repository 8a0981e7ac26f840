// The bot on the main screen: through the level map into a level and back, and the menu
// actions and trace fields.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

using testing::BotLines;

// Runs a script on the main screen and returns one trace line per action, in script order, so
// steps[i] is the state after the i-th command. The menu, trace and script fields of the passed
// options are overwritten; the others, such as coins, are kept.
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
      // A caller that expects errors passes a vector and checks it; for the others an error line
      // fails the test.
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
  // Ten commands give ten steps, waits included: steps[2] follows level:1, steps[5] the wait after
  // play, steps[7] the wait after home and steps[9] the last wait.
  ASSERT_EQ(steps.size(), 10u);
  // A button entry holds the level number, its state and its stars.
  EXPECT_EQ(steps[0]["map"]["buttons"][0], (nlohmann::json{1, "current", 0}));
  EXPECT_EQ(steps[2]["scene"], 1) << "level:1 starts level 1";
  EXPECT_EQ(steps[5]["currentLevel"], 2) << "the play is won";
  EXPECT_EQ(steps[7]["scene"], 0);
  const auto& map = steps[9]["map"];
  EXPECT_EQ(map["chapter"], 1);
  EXPECT_EQ(map["title"], "CHAPTER 01");
  EXPECT_FALSE(map["name"].get<std::string>().empty()) << "the chapter's name";
  EXPECT_EQ(map["buttons"][0][0], 1);
  EXPECT_EQ(map["buttons"][0][1], "completed");
  // The number of stars is left open; a won level has at least one.
  EXPECT_GE(map["buttons"][0][2].get<int>(), 1);
  EXPECT_EQ(map["buttons"][1], (nlohmann::json{2, "current", 0}));
  EXPECT_EQ(map["buttons"][2], (nlohmann::json{3, "locked", 0}));
}

TEST(MenuBotTest, OpensPanelsByTypeAndTracesTheSettings) {
  std::vector<nlohmann::json> errors;
  // The last command fails on purpose, so the error vector is passed and must hold exactly that
  // one error.
  auto steps = RunMenu("open:Levels,wait:0.3,back,open:NoSuchPanel", {}, &errors);
  ASSERT_EQ(errors.size(), 1u);
  // Braces around a single string build a JSON array of one element, which is the form of the
  // traced panel stack.
  EXPECT_EQ(steps[0]["panelTypes"], nlohmann::json{"Levels"});
  EXPECT_TRUE(steps[0].contains("map"));
  EXPECT_EQ(steps[2]["panelTypes"], nlohmann::json::array());
  // The map field goes away together with the panel that back closed.
  EXPECT_FALSE(steps[2].contains("map"));
  for (const char* field : {"uiColor", "imagePack", "iconsUnlocked", "difficultyLevel",
                            "animationSpeed", "tileScaleSize", "firstTime"})
    EXPECT_TRUE(steps[0].contains(field)) << field;
  EXPECT_EQ(steps[0]["uiColor"], 5);
  EXPECT_EQ(steps[0]["iconsUnlocked"], (nlohmann::json{50, 0, 0}));
}

TEST(MenuBotTest, TheMusicSwitchStopsAndStartsTheMusicAtOnce) {
  auto steps = RunMenu("wait:0.2,open:Settings,wait:1,press:MusicSwitch,wait:1,press:MusicSwitch");
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[0]["musicPlaying"], true);
  // steps[3] is the press itself, with no wait in between, so music that stopped only some time
  // later would fail here. steps[5] checks the restart in the same way.
  EXPECT_EQ(steps[3]["musicPlaying"], false) << "off at the switch, not at the next start";
  EXPECT_EQ(steps[4]["musicPlaying"], false);
  EXPECT_EQ(steps[5]["musicPlaying"], true);
}

// The bot as a player with only the screen and the keys: packs by each route, the sliders,
// a theme change with panels open, and the keyboard in the menu and in a level.
TEST(MenuBotTest, PacksSlidersThemesAndKeysThroughTheRealPanels) {
  using nlohmann::json;
  // A script with its options and a check on the last step alone, so each script has to end in the
  // state that its check reads.
  struct Case {
    const char* what;
    const char* script;
    BotOptions options;
    std::function<void(const json& last)> expect;
  };
  // An empty argument leaves that option unset, so each case gives the player only the one thing
  // that it is about.
  auto with = [](std::optional<int> coins, std::optional<int> referred,
                 std::optional<int> unlocked) {
    BotOptions o;
    o.coins = coins, o.referred = referred, o.unlocked = unlocked;
    return o;
  };
  const Case cases[] = {
      {"exactly enough coins", "open:IconPanel,wait:1,press:PackUnlock2", with(750, {}, {}),
       [](const json& l) {
         // The pack costs 750: the balance drops to exactly 0, and the second count of unlocked
         // icons goes from 0 to 57.
         EXPECT_EQ(l["packs"][1]["unlocked"], true);
         EXPECT_EQ(l["coins"], 0);
         EXPECT_EQ(l["iconsUnlocked"], (json{50, 57, 0}));
       }},
      {"one coin short", "open:IconPanel,wait:1,press:PackUnlock2", with(749, {}, {}),
       [](const json& l) {
         // With 749 coins nothing is taken and the pack stays locked; the shop panel opens on top
         // of the icon panel instead.
         EXPECT_EQ(l["packs"][1]["unlocked"], false);
         EXPECT_EQ(l["coins"], 749);
         EXPECT_EQ(l["panelTypes"], (json{"IconPanel", "IconShopPanel"}));
       }},
      {"by level", "open:IconPanel,wait:1", with({}, {}, 40),
       [](const json& l) {
         // Level 40 opens the second pack but not the third, without a press on any unlock button.
         EXPECT_EQ(l["imagePack"], (json{true, true, false}));
       }},
      {"by referrals", "open:IconPanel,wait:1", with({}, 5, {}),
       [](const json& l) {
         EXPECT_EQ(l["imagePack"], (json{true, true, true}));
       }},
      {"speed slider dragged, stored on hide",
       "open:Settings,wait:1,drag:SpeedSlider:0.25,press:CloseButton,wait:1",
       {},
       [](const json& l) {
         // The slider's position and the speed are different numbers: a drag to 0.25 gives a speed
         // of 0.5. It is read after the panel has closed.
         EXPECT_FLOAT_EQ(l["animationSpeed"].get<float>(), 0.5f);
         EXPECT_EQ(l["panelTypes"], json::array());
       }},
      {"theme with the map and the settings open",
       "open:Levels,open:Settings,wait:1,press:ThemeButton6,wait:0.6",
       {},
       [](const json& l) {
         EXPECT_EQ(l["uiColor"], 6);
         EXPECT_EQ(l["map"]["buttons"][0], (json{1, "current", 0}));
       }},
      {"keys alone: Tab past the two switches to the easiest level, Enter, Escape",
       "open:Settings,wait:1,key:Tab,key:Tab,key:Tab,key:Enter,key:Back,wait:1",
       {},
       [](const json& l) {
         // The first two Tabs land on the switches and the third on the easiest level, which Enter
         // picks as 0.
         EXPECT_EQ(l["difficultyLevel"], 0);
         EXPECT_EQ(l["panelTypes"], json::array());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto steps = RunMenu(c.script, c.options);
    // Calling back() on an empty vector is undefined, so a run without steps has to stop here.
    ASSERT_FALSE(steps.empty());
    c.expect(steps.back());
  }
}

// RunMenu would start on the main screen, so this test sets up its own bot, which starts in a
// level. Six commands give six steps: steps[2] follows the wait after Back, steps[5] the wait
// after Enter.
TEST(MenuBotTest, KeysAloneInALevelPauseAndResume) {
  BotOptions o;
  o.trace = true;
  o.script = "wait:1.5,key:Back,wait:1,key:Tab,key:Enter,wait:1";
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0) << out.str();
  std::vector<nlohmann::json> steps;
  for (auto& l : BotLines(out.str()))
    if (l.contains("action")) steps.push_back(l);
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_EQ(steps[2]["panelTypes"], nlohmann::json{"GamePaused"}) << "Escape pauses";
  EXPECT_EQ(steps[5]["panelTypes"], nlohmann::json::array())
      << "Tab to the first button, resume, and Enter";
}

}  // namespace
}  // namespace kelvo
