// The how-to-play tutorial through the bot: from the main screen and its first-time hint, and
// from a level's pause panel; four presses of NEXT, skip, the back key and the keyboard.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_app.h"
#include "bot.h"
#include "e2e/bot_lines.h"
#include "platform/video/video_player.h"
#include "platform/video/webp_clip.h"
#include "state/parts.h"
#include "state/player_settings.h"

namespace kelvo {
namespace {

using nlohmann::json;
using testing::BotLines;

// Only lines with an action are kept, one for each step of the script, so a test can find a step's
// state by its place in the script, counted from 0. The tests that use such an index check the
// number of lines first.
std::vector<json> Steps(const std::string& script, BotOptions o) {
  o.trace = true;
  o.script = script;
  std::ostringstream out;
  Bot bot(o, out);
  EXPECT_EQ(bot.Run(), 0) << out.str();
  std::vector<json> steps;
  for (auto& l : BotLines(out.str())) {
    EXPECT_FALSE(l.contains("error")) << l.dump();
    if (l.contains("action")) steps.push_back(l);
  }
  return steps;
}

BotOptions Menu() {
  BotOptions o;
  o.menu = true;
  return o;
}

constexpr const char* kFourPresses =
    "wait:1,press:TutorialNext,wait:1.2,press:TutorialNext,wait:1.2,press:TutorialNext,"
    "wait:1.2,press:TutorialNext,wait:0.5";

// The clips show the board in the theme the tutorial opens in: the first page's first frame,
// its corner the level's backdrop and its top row the tray, takes that theme's colours.
TEST(TutorialBotTest, TheClipsShowTheBoardInTheThemeOfTheTutorial) {
  struct Seen {
    std::string clip;
    std::array<std::uint8_t, 3> backdrop, tray;
  };
  // Filled in theme order, so a theme's number is its index here.
  std::vector<Seen> seen;
  for (int theme = 0; theme < kThemeCount; ++theme) {
    SCOPED_TRACE(ToString(static_cast<UIColor>(theme)));
    BotOptions o = Menu();
    o.script = "wait:1";
    std::ostringstream out;
    Bot bot(o, out);
    ASSERT_EQ(bot.Run(), 0) << out.str();
    // The theme is changed while the tutorial is still closed, as the clips are settled when it
    // opens.
    bot.app().engine().Service<PlayerSettings>()->ChangeTheme(theme);
    ASSERT_TRUE(bot.RunScript("press:HowToPlayButton,wait:1.5"));
    const VideoPlayer* first = nullptr;
    // Objects marked destroyed are passed over, and once first is set later players no longer
    // replace it.
    for (const auto& obj : bot.app().engine().objects())
      if (auto* v = obj->GetComponent<VideoPlayer>(); v && !first && !obj->destroyed()) first = v;
    ASSERT_NE(first, nullptr);
    auto clip = WebpClip::Load(first->clip);
    ASSERT_TRUE(clip) << clip.Error();
    VideoFrame f;
    ASSERT_TRUE((*clip)->Next(f));
    // A frame is rows of width pixels with four bytes each, so with a width of 100 the pixel (2,
    // 1) starts at byte 408; the fourth byte, alpha, is left out.
    auto pixel = [&f](int x, int y) {
      const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
      return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
    };
    seen.push_back({first->clip, pixel(2, f.height - 3), pixel(f.width / 2, 40)});
  }
  // A plain sum from 0 to 765, added as int so it cannot wrap at 255: 150 is an average of 50 a
  // channel, 600 one of 200.
  const auto luma = [](const std::array<std::uint8_t, 3>& c) { return c[0] + c[1] + c[2]; };
  EXPECT_LT(luma(seen[static_cast<int>(UIColor::Dark)].backdrop), 150) << "a dark backdrop";
  EXPECT_GT(luma(seen[static_cast<int>(UIColor::Purple)].backdrop), 600) << "a light backdrop";
  for (std::size_t a = 0; a < seen.size(); ++a)
    for (std::size_t b = a + 1; b < seen.size(); ++b) {
      EXPECT_NE(seen[a].clip, seen[b].clip);
      EXPECT_NE(seen[a].tray, seen[b].tray) << seen[a].clip << " and " << seen[b].clip;
    }
}

TEST(TutorialBotTest, FourPressesFromTheMenuTurnNextIntoPlayAndStartTheCurrentLevel) {
  BotOptions o = Menu();
  o.unlocked = 3;
  auto steps = Steps(std::string("press:HowToPlayButton,") + kFourPresses, o);
  ASSERT_EQ(steps.size(), 10u);
  // Here step is a trace line: 0 opens the tutorial, 2, 4 and 6 are the first three presses, and 7
  // is the wait after the third, where the page must still be the last one.
  const struct {
    int step, page;
    const char* next;
    int playing;
  } pages[] = {
      {0, 0, "NEXT", 0}, {2, 1, "NEXT", 1}, {4, 2, "NEXT", 2}, {6, 3, "PLAY", 3}, {7, 3, "PLAY", 3},
  };
  for (const auto& p : pages) {
    const json& t = steps[p.step]["tutorial"];
    EXPECT_EQ(t["page"], p.page) << p.step;
    EXPECT_EQ(t["next"], p.next) << p.step;
    // Braces make json{3} the array [3], so this also fails if a second clip is playing.
    EXPECT_EQ(t["playing"], json{p.playing}) << p.step << ": only the current page's clip";
    EXPECT_EQ(steps[p.step]["panelTypes"], json{"Tutorial"});
  }
  EXPECT_EQ(steps[9]["scene"], 3) << "the fourth press starts the current level";
  EXPECT_FALSE(steps[9].contains("tutorial"));
}

TEST(TutorialBotTest, InsideALevelTheFourthPressClosesItAndTheBoardGoesOn) {
  BotOptions o;
  o.level = 1;
  auto steps = Steps(std::string("back,wait:0.5,press:HowToPlayButton,") + kFourPresses, o);
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[2]["panelTypes"], (json{"GamePaused", "Tutorial"}));
  EXPECT_EQ(steps[8]["tutorial"]["next"], "PLAY");
  const json& last = steps.back();
  EXPECT_FALSE(last.contains("tutorial"));
  EXPECT_EQ(last["panelTypes"], json{"GamePaused"}) << "back to the pause panel it came from";
  EXPECT_EQ(last["scene"], 1);
  EXPECT_TRUE(last["gamePlaying"]);
}

TEST(TutorialBotTest, SkipTheBackKeyTheKeyboardAndTheHintEachCloseOrOpenIt) {
  const struct {
    const char* script;
    int page;  // the page shown at the end; -1: closed
  } cases[] = {
      {"press:HowToPlayButton,wait:1,press:TutorialNext,press:TutorialSkip,wait:0.5", -1},
      {"press:HowToPlayButton,wait:1,press:TutorialNext,back,wait:0.5", -1},
      // The keyboard alone: Tab twice reaches NEXT, once more goes round to SKIP.
      {"press:HowToPlayButton,wait:1,key:Tab,key:Tab,key:Enter,wait:0.5", 1},
      {"press:HowToPlayButton,wait:1,key:Tab,key:Tab,key:Enter,key:Tab,key:Enter,wait:0.5", -1},
      {"press:HowToPlayHint,wait:1", 0},
  };
  for (const auto& c : cases) {
    auto steps = Steps(c.script, Menu());
    const json& last = steps.back();
    const bool open = c.page >= 0;
    // This must stop the test on a mismatch, since reading tutorial from a const json without that
    // key is undefined.
    ASSERT_EQ(last.contains("tutorial"), open) << c.script;
    if (open) {
      EXPECT_EQ(last["tutorial"]["page"], c.page) << c.script;
    }
    EXPECT_EQ(last["panelTypes"], open ? json{"Tutorial"} : json::array()) << c.script;
    EXPECT_EQ(last["scene"], 0) << c.script;
  }
}

TEST(TutorialBotTest, AfterTheLastLevelPlayDoesNothingButSkipStillCloses) {
  BotOptions o = Menu();
  o.unlocked = 100000;  // past the last level
  auto steps = Steps(std::string("press:HowToPlayButton,") + kFourPresses +
                         ",press:TutorialNext,wait:0.5," + "press:TutorialSkip,wait:0.5",
                     o);
  ASSERT_EQ(steps.size(), 14u);
  for (int s : {9, 10, 11}) {
    EXPECT_EQ(steps[s]["scene"], 0) << s;
    EXPECT_EQ(steps[s]["tutorial"]["next"], "PLAY") << s;
    EXPECT_EQ(steps[s]["panelTypes"], json{"Tutorial"}) << s;
  }
  EXPECT_FALSE(steps.back().contains("tutorial"));
  EXPECT_EQ(steps.back()["panelTypes"], json::array());
}

}  // namespace
}  // namespace kelvo
