// Every panel template, drawn over a level as the player sees it: a styled card with its
// texts and buttons, not a blank or flat rectangle. And the bot drives the panels through
// their buttons and the back key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/game_app.h"
#include "bot.h"
#include "e2e/bot_lines.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/ui/ui_template.h"
#include "state/parts.h"
#include "state/player_settings.h"

namespace kelvo {
namespace {

// What was sampled from one screen rectangle. The pixels stay in scan order, so two frames of the
// same rectangle can be compared index by index.
struct Frame {
  std::set<std::uint32_t> colours;  // distinct colours, 4 bits a channel
  std::vector<std::uint32_t> pixels;
};

// Draws the scene and reads every third pixel in both directions, starting 4 pixels inside the
// rectangle to keep off its edges. A rectangle 100 pixels wide at x = 0 is read at 4, 7 and so on
// up to 94, which is 31 columns. One of 8 pixels or less gives an empty frame.
Frame Sample(HeadlessHost& host, Engine& engine, const Rect& r) {
  Frame f;
  EXPECT_TRUE(host.Draw(engine));
  for (int y = static_cast<int>(r.min.y) + 4; y < r.max.y - 4; y += 3)
    for (int x = static_cast<int>(r.min.x) + 4; x < r.max.x - 4; x += 3) {
      const std::uint32_t px = host.PixelAt(x, y);
      f.pixels.push_back(px);
      // Packs the upper four bits of each of the three low bytes into 12 bits, so nearly equal
      // shades count as one colour: 0xC08040 becomes 0xC84.
      f.colours.insert((px >> 4 & 0xf) | (px >> 8 & 0xf0) | (px >> 12 & 0xf00));
    }
  return f;
}

TEST(PanelScreenTest, EveryTemplateDrawsAStyledPanelOverTheLevel) {
  BotOptions o;
  o.level = 1;
  std::ostringstream out;
  Bot bot(o, out);
  Engine& engine = bot.app().engine();
  auto* host = dynamic_cast<HeadlessHost*>(&bot.app().host());
  ASSERT_NE(host, nullptr);
  // The bot is not run in this test, so the scene is loaded by hand, and the level gets a second
  // to settle before a panel covers it.
  engine.LoadScene(1);
  engine.ApplyPendingLoads();
  engine.StepSeconds(1);

  const std::string folder = UiTemplateLibrary::current->folder();
  int drawn = 0;
  for (UIColor theme : {UIColor::Purple, UIColor::Dark, UIColor::Yellow})
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;  // parts of panels
      const std::string name =
          entry.path().stem().string() + " (theme " + std::to_string(static_cast<int>(theme)) + ")";
      // The theme is set before the template is created, so the panel is built with it already in
      // place.
      engine.Service<PlayerSettings>()->uiColor = theme;
      GameObject* root = CreateUiTemplate(engine, entry.path().stem().string());
      ASSERT_NE(root, nullptr) << name;
      GameObject* window = root->Find("Window");
      ASSERT_NE(window, nullptr) << name << ": a panel shows a window";
      engine.StepSeconds(2);  // slides, fades and pops are over
      UiPlacement place;
      // The window is measured only after its animations, because both samples below use this one
      // rectangle.
      ASSERT_TRUE(PlaceUi(*window, place)) << name;
      const Rect r = place.ScreenRect();
      EXPECT_GT(r.Width(), engine.screenWidth() * 0.5f) << name;

      const Frame with = Sample(*host, engine, r);
      if (std::getenv("KELVO_PANEL_SHOTS"))  // for a designer's look at every panel
        host->Screenshot(engine,
                         std::string(std::getenv("KELVO_PANEL_SHOTS")) + "/" + name + ".png");
      // No time passes between the two samples, so they differ only by what the panel itself
      // draws.
      root->SetActive(false);
      const Frame without = Sample(*host, engine, r);
      root->SetActive(true);
      engine.Destroy(root);
      engine.Step();

      // A card with a title ribbon, texts and buttons in the theme's colours.
      EXPECT_GE(with.colours.size(), 12u) << name << " looks blank or flat";
      std::size_t changed = 0;
      // Both frames cover the same rectangle and so have the same length. Of 10,000 samples, more
      // than 3,000 have to differ.
      for (std::size_t i = 0; i < with.pixels.size(); ++i)
        changed += with.pixels[i] != without.pixels[i];
      // The card may share the level's white, but its backdrop, ribbon and buttons do not.
      EXPECT_GT(changed, with.pixels.size() * 3 / 10) << name << " covers the level behind it";
      ++drawn;
    }
  // Three themes times at least seven templates. Without this an empty folder would pass, as the
  // loop would check nothing.
  EXPECT_GE(drawn, 3 * 7);
}

using testing::BotLines;

// Drives the stack of panels by back key and buttons. Waits are left out of the steps, so the
// seven steps are back and the six presses.
TEST(PanelScreenTest, BotPressesPanelButtonsAndTracesTheStack) {
  BotOptions o;
  o.level = 1;
  o.trace = true;
  o.script =
      "back,wait:0.6,press:SettingsButton,wait:0.6,press:NoSuchButton,press:CloseButton,"
      "press:ResumeButton,press:PauseButton,wait:0.6,press:HomeButton";
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0) << out.str();
  std::vector<nlohmann::json> steps, errors;
  for (auto& l : BotLines(out.str())) {
    // rfind with position 0 matches only at the start of the string, so this drops the actions
    // that begin with "wait".
    if (l.contains("action") && l["action"].get<std::string>().rfind("wait", 0) != 0)
      steps.push_back(l);
    if (l.contains("error")) errors.push_back(l);
  }
  ASSERT_EQ(steps.size(), 7u) << out.str();
  using Stack = std::vector<std::string>;
  EXPECT_EQ(steps[0]["panelTypes"], (Stack{"GamePaused"}));
  EXPECT_EQ(steps[1]["panelTypes"], (Stack{"GamePaused", "Settings"}));
  // The press on a missing button still gives a step, with the stack unchanged, and one error line
  // besides.
  EXPECT_EQ(steps[2]["panelTypes"], (Stack{"GamePaused", "Settings"}));
  EXPECT_EQ(steps[3]["panelTypes"], (Stack{"GamePaused"}));
  EXPECT_EQ(steps[4]["panelTypes"], Stack{});
  EXPECT_EQ(steps[5]["panelTypes"], (Stack{"GamePaused"}));
  EXPECT_EQ(steps[6]["scene"], 0) << "home from the pause panel";
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0]["error"].get<std::string>().find("NoSuchButton"), std::string::npos);
}

TEST(PanelScreenTest, BotTakesTheWaysOutOnTheEndAndWonPanels) {
  // Here the waits are kept, so step numbers count every command in the script. The lambda returns
  // a value, which rules out ASSERT inside it; the callers check the sizes instead.
  auto run = [](int level, const std::string& script) {
    BotOptions o;
    o.level = level;
    o.trace = true;
    o.coins = 500;
    o.script = script;
    std::ostringstream out;
    Bot bot(o, out);
    EXPECT_EQ(bot.Run(), 0) << out.str();
    std::vector<nlohmann::json> steps;
    for (auto& l : BotLines(out.str()))
      if (l.contains("action")) steps.push_back(l);
    return steps;
  };
  using Stack = std::vector<std::string>;
  // Seven different kinds fill the tray of level 10 with the first seed.
  auto lost = run(10, "tap:0,tap:1,tap:2,tap:3,tap:4,tap:5,tap:6,wait:1,tryagain,wait:0.5");
  ASSERT_EQ(lost.size(), 10u);
  // steps[7] is the wait after the seven taps; steps[9] is the wait after tryagain.
  EXPECT_EQ(lost[7]["panelTypes"], (Stack{"GameEnd"}));
  EXPECT_FALSE(lost[7]["gamePlaying"].get<bool>());
  EXPECT_EQ(lost[9]["panelTypes"], Stack{}) << "the extra chance closes the end panel";
  EXPECT_TRUE(lost[9]["gamePlaying"].get<bool>());
  // The extra chance costs 70 of the 500 coins, which leaves 430.
  EXPECT_EQ(lost[9]["coins"], 500 - 70);

  auto won = run(1, "tap:0,tap:2,tap:5,tap:1,tap:6,tap:7,tap:3,tap:4,quick,wait:2,next,wait:0.1");
  // Eight taps, quick, a wait, next and a wait: steps[9] shows the won panel and steps[11] the
  // level loaded after it.
  ASSERT_EQ(won.size(), 12u);
  EXPECT_EQ(won[9]["panelTypes"], (Stack{"GameWon"}));
  EXPECT_EQ(won[11]["scene"], 2) << "next loads level 2";
  EXPECT_EQ(won[11]["panelTypes"], Stack{});
}

}  // namespace
}  // namespace kelvo
