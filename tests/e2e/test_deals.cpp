// A seed deals the same board everywhere: the shipped levels' deals and a shuffle, pinned.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "bot.h"
#include "e2e/bot_lines.h"

namespace kelvo {
namespace {

using testing::BotLines;

// Plays one scripted run with tracing on and returns its output lines as JSON. The exit code is
// checked with EXPECT, since ASSERT cannot be used in a function that returns a value, so callers
// check the line count before they index.
std::vector<nlohmann::json> Trace(int level, std::uint64_t seed, const std::string& script) {
  BotOptions o;
  o.level = level;
  o.seed = seed;
  o.trace = true;
  o.coins = 1000;
  o.script = script;
  std::ostringstream out;
  Bot bot(o, out);
  EXPECT_EQ(bot.Run(), 0);
  return BotLines(out.str());
}

// A board of fewer than 12 tiles gives a shorter vector, so the comparison fails instead of
// reading past the end.
std::vector<int> First12(const nlohmann::json& kinds) {
  std::vector<int> v;
  for (std::size_t i = 0; i < 12 && i < kinds.size(); ++i) v.push_back(kinds[i].get<int>());
  return v;
}

TEST(DealTest, SeedsDealPinnedBoards) {
  struct Case {
    int level;
    std::uint64_t seed;
    std::size_t tiles;
    std::vector<int> first;
  };
  const Case cases[] = {
      {1, 1, 18, {44, 1, 41, 44, 1, 44, 44, 1, 41, 1, 41, 1}},
      {6, 1, 63, {1, 28, 28, 33, 44, 5, 1, 29, 1, 41, 33, 5}},
      {6, 2, 63, {7, 7, 7, 22, 25, 16, 22, 7, 16, 41, 41, 25}},
      {12, 5, 156, {1, 10, 31, 49, 8, 8, 25, 1, 42, 47, 18, 31}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
    const auto lines = Trace(c.level, c.seed, "wait:0.1");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]["kinds"].size(), c.tiles);
    EXPECT_EQ(First12(lines[0]["kinds"]), c.first);
  }
}

TEST(DealTest, ShuffleIsPinned) {
  const auto lines = Trace(6, 1, "shuffle");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1]["action"], "shuffle");
  EXPECT_EQ(First12(lines[1]["kinds"]),
            (std::vector<int>{33, 28, 5, 33, 44, 5, 33, 41, 5, 41, 1, 44}));
}

}  // namespace
}  // namespace kelvo
