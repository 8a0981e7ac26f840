// The game's developer command line: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include "app/game_options.h"

namespace kelvo {
namespace {

TEST(GameOptionsTest, ArgumentsParseOrAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    bool headless;
    long frames;
    const char* screenshot;  // or, when refused, a part of the reason
  } cases[] = {
      {{}, true, false, 0, ""},
      {{"--headless", "--frames", "180", "--screenshot", "f.png"}, true, true, 180, "f.png"},
      {{"--frames", "5"}, true, false, 5, ""},
      {{"--headless"}, false, false, 0, "--frames"},
      {{"--frames"}, false, false, 0, "--frames needs"},
      {{"--frames", "0"}, false, false, 0, "--frames needs"},
      {{"--frames", "-3"}, false, false, 0, "--frames needs"},
      {{"--frames", "12x"}, false, false, 0, "--frames needs"},
      {{"--screenshot"}, false, false, 0, "--screenshot needs"},
      {{"kelvo://refer?ref=1042"}, true, false, 0, ""},  // a link that opened the game
      {{"kelvo://a", "kelvo://b"}, false, false, 0, "unknown option kelvo://b"},
      {{"refer"}, false, false, 0, "unknown option refer"},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    std::string error;
    const auto o = ParseGameArgs(c.args, error);
    ASSERT_EQ(o.has_value(), c.ok) << error;
    if (!o) {
      EXPECT_NE(error.find(c.screenshot), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(o->headless, c.headless);
    EXPECT_EQ(o->frames, c.frames);
    EXPECT_EQ(o->screenshot, c.screenshot);
  }
}

}  // namespace
}  // namespace kelvo
