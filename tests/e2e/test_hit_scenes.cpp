// On the game's own screens (a level with its header and bar, the won panel, the pause and
// settings panels, the main menu and its map) the hit test finds what a walk of every canvas's
// tree finds, at points all over the screen.
#include <gtest/gtest.h>

#include <sstream>

#include "app/game_app.h"
#include "bot.h"
#include "platform/ui/full_walk_hit.h"

namespace kelvo {
namespace {

void ExpectSameHits(Engine& engine, const std::string& where) {
  int mismatches = 0, hits = 0;
  for (Vec2 px : testing::ProbePoints(engine, 24)) {
    GameObject* expected = testing::FullWalkHit(engine, px);
    hits += expected != nullptr;
    if (UiHitTest(engine, px) != expected && ++mismatches <= 3)
      ADD_FAILURE() << where << ": at (" << px.x << ", " << px.y << ") expected "
                    << (expected ? expected->name() : "nothing");
  }
  EXPECT_GT(hits, 0) << where << ": nothing on screen takes a tap";
}

TEST(HitScenesTest, TheGamesScreensAnswerAsAFullWalk) {
  struct Case {
    bool menu;
    const char* script;
  };
  const Case cases[] = {
      {false, "wait:1"},
      {false,
       "tap:0,tap:1,tap:2,tap:3,tap:4,tap:5,tap:6,tap:7,tap:8,tap:9,tap:10,tap:11,tap:12,"
       "tap:13,tap:14,tap:15,tap:16,tap:17,wait:0.2"},
      {false,
       "tap:0,tap:1,tap:2,tap:3,tap:4,tap:5,tap:6,tap:7,tap:8,tap:9,tap:10,tap:11,tap:12,"
       "tap:13,tap:14,tap:15,tap:16,tap:17,wait:2"},
      {false, "back,wait:0.1"},
      {false, "back,wait:1"},
      {false, "open:Settings,wait:1"},
      {true, "wait:1"},
      {true, "press:LevelsButton,wait:1"},
      {true, "press:SettingsButton,wait:0.2"},
  };
  for (const auto& c : cases) {
    const std::string where = std::string(c.menu ? "menu: " : "level 1: ") + c.script;
    BotOptions o;
    o.menu = c.menu;
    o.seed = 4;
    std::ostringstream out;
    Bot bot(o, out);
    if (!c.menu) bot.Play(4, [] { return -1; });
    ASSERT_TRUE(bot.RunScript(c.script)) << out.str();
    ExpectSameHits(bot.app().engine(), where);
  }
}

}  // namespace
}  // namespace kelvo
