// Fonts come from fontconfig by name; a missing letters font gets a stand-in instead of leaving
// every text blank.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/sdl_fonts.h"
#include "platform/render/sdl_text.h"

namespace kelvo::sdl {
namespace {

constexpr const char* kMissing = "Kelvo Missing Sans:bold";

TEST(FontsTest, NamedFontsAreFoundAndAMissingOneGetsTheNearestInstalled) {
  struct Case {
    const char* pattern;
    bool exact;
  } cases[] = {
      {"Quicksand:bold", true}, {"Noto Sans Symbols2", true},
      {"Noto Sans Math", true}, {"Noto Color Emoji", true},
      {kMissing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const FontFile& f = FindFont(c.pattern);
    ASSERT_FALSE(f.path.empty());
    EXPECT_TRUE(std::filesystem::exists(f.path)) << f.path;
    EXPECT_EQ(f.exact, c.exact) << f.family;
  }
  EXPECT_TRUE(FindFont("Noto Color Emoji").colour);
  EXPECT_FALSE(FindFont("Quicksand:bold").colour);
}

// Pixels of the text that carry ink, and its width.
struct Ink {
  int pixels = 0;
  int width = 0;
};
Ink Measure(const Pixmap& p) {
  Ink ink{0, p.width};
  for (std::uint32_t c : p.argb) ink.pixels += (c >> 24) > 128;
  return ink;
}

TEST(FontsTest, TextsDrawInAStandInWhenTheGameFontIsMissing) {
  std::vector<std::string> warnings;
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  const Ink game =
      Measure(TextPainter().Paint("Play level 12", 64, 0x000000ff, 0, Text::Align::Center));
  EXPECT_TRUE(warnings.empty()) << warnings.front();

  struct Case {
    const char* name;
    FontNames names;
    const char* warning;  // what the log must name
  } cases[] = {
      {"no letters font", {kMissing}, "Kelvo Missing Sans"},
      {"no symbols or emoji", {"Quicksand:bold", {kMissing, kMissing}, kMissing}, "no emoji"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    warnings.clear();
    TextPainter painter(c.names);
    EXPECT_TRUE(painter.ok());
    const Ink ink = Measure(
        painter.Paint("Play level 12 \u2605 \U0001F34E", 64, 0x000000ff, 0, Text::Align::Center));
    // About as much text as the game's font draws, not a blank.
    EXPECT_GT(ink.pixels, game.pixels / 2);
    EXPECT_GT(ink.width, game.width / 2);
    bool named = false;
    for (const std::string& w : warnings) named |= w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(named) << "no warning names " << c.warning;
  }
  SetLogSink({});
}

}  // namespace
}  // namespace kelvo::sdl
