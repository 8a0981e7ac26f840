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
      {{"--headless", "--help"}, true, true, 0, ""},
      {{"--frames=5", "--screenshot=f.png"}, true, false, 5, "f.png"},
      {{"--frames"}, false, false, 0, "--frames needs a value"},
      {{"--frames", "0"},
       false,
       false,
       0,
       "--frames needs a whole number of at least 1, not \"0\""},
      {{"--frames", "-3"}, false, false, 0, "--frames needs a whole number"},
      {{"--frames", "12x"}, false, false, 0, "--frames needs a whole number"},
      {{"--screenshot"}, false, false, 0, "--screenshot needs a value"},
      {{"--screenshot", ""}, false, false, 0, "--screenshot needs a value"},
      {{"--window"}, false, false, 0, "unknown option --window"},
      {{"kelvo://refer?ref=1042"}, true, false, 0, ""},  // a link that opened the game
      {{"kelvo://a", "kelvo://b"}, false, false, 0, "unexpected argument kelvo://b"},
      {{"refer"}, false, false, 0, "unexpected argument refer"},
  };
  for (const Case& c : cases) {
    std::string trace;
    // Joins the arguments so that a failure names its row; the first row leaves this empty.
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const auto o = ParseGameArgs(c.args);
    ASSERT_EQ(o.IsOk(), c.ok) << o.Error();
    if (!o) {
      // Looks for a part of the reason, so a row may give just its telling words. A refused row
      // has no options to read, hence the continue.
      EXPECT_NE(o.Error().find(c.screenshot), std::string::npos) << o.Error();
      continue;
    }
    EXPECT_EQ(o->headless, c.headless);
    EXPECT_EQ(o->frames, c.frames);
    EXPECT_EQ(o->screenshot, c.screenshot);
  }
}

TEST(GameOptionsTest, HelpNamesEveryOption) {
  const std::string help = GameUsage();
  // Searching backwards from position 0 can match at the very start only, which makes this a
  // "starts with" check.
  EXPECT_EQ(
      help.rfind("usage: kelvo [--headless] [--frames N] [--screenshot FILE.png] [LINK]\n", 0), 0u)
      << help;
  // The line break and two spaces in front tie each name to an entry of its own, so the usage line
  // at the top, where the names stand in brackets, cannot satisfy the search.
  for (const char* name : {"LINK", "--headless", "--frames N", "--screenshot FILE", "--help, -h",
                           "KELVO_DATA=DIR", "--reminder TITLE BODY ICON"})
    EXPECT_NE(help.find(std::string("\n  ") + name + " "), std::string::npos) << name;
}

}  // namespace
}  // namespace kelvo
