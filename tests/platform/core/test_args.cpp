// The command-line reader every program of the game uses: what it takes, what it refuses and
// in which words.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/args.h"

namespace kelvo {
namespace {

// Feeds command lines to an ArgReader set up for an invented tool. Table ties each option to a
// field of Parsed, and Parse writes the values straight into those fields, so a Parsed must
// outlive the reader made from it. Bad input comes back as a Result with an error text, which is
// compared word for word, as is the help text made from the same table. The last test covers the
// number parsers on their own; they answer nullopt for text they refuse.
struct Parsed {
  bool trace = false;
  int level = 1;
  std::uint64_t seed = 1;
  std::optional<int> coins;
  float pace = 0;
  int width = 1080, height = 1920;
  std::string hints = "risky", script, data;
  std::vector<std::string> fails, files;
};

ArgReader Table(Parsed& p, bool takesFiles) {
  ArgReader t("tool", "Plays a level.");
  // The order of these calls is the order of the help text. Both ends of a range are allowed:
  // --level takes 1 and 200 but neither 0 nor 201. Alias belongs to the option just before it, so
  // -f is another name for --fail.
  t.Flag("--trace", p.trace, "one line an action")
      .Integer("--level", p.level, 1, 200, "N", "the level")
      .Integer("--seed", p.seed, 0, UINT64_MAX, "S", "the first deal")
      .Integer("--coins", p.coins, 0, 1000000, "N", "coins before each play")
      .Decimal("--pace", p.pace, 0, 60, "SECONDS", "between actions\nin game seconds")
      .Size("--size", p.width, p.height, 16, 8192, "the screen")
      .Choice("--hints", p.hints, {"risky", "always", "never"}, "when to ask")
      .Text("--script", p.script, "ACTIONS", "what to do")
      .Path("--data", p.data, "DIR", "the data folder")
      .Repeated("--fail", p.fails, "STEP", "a step that fails (again for more)")
      .Alias("-f");
  // Without this handler a loose word is an error, as the "stray" case below expects.
  if (takesFiles)
    t.Others("FILES", "", [&p](const std::string& f) -> Result<void> {
      // The handler returns a Result, so it could refuse a word; this one keeps each in the order
      // given. It captures p and not t, so it stays valid when the reader is returned.
      p.files.push_back(f);
      return {};
    });
  return t;
}

TEST(ArgReaderTest, ReadsEachKindOfOptionOrSaysWhyNot) {
  // A value that starts with two dashes counts as the next option, so "--level --trace" lacks a
  // value, while "--script -x" is fine. --seed goes up to the largest 64-bit number, so its
  // message names only the lower bound; 18446744073709551616 is one too many. "10x10" has the
  // right form but lies below the smallest side of 16.
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: the arguments are good
  } cases[] = {
      {{}, ""},
      {{"--trace", "--level", "7", "--seed=18446744073709551615"}, ""},
      {{"--level=200", "--coins", "0", "--pace", "0.25", "--size", "540x1200"}, ""},
      {{"--hints", "never", "--script", "", "--data", "d", "--fail", "a", "-f", "b"}, ""},
      {{"--script", "-x"}, ""},  // a value may start with one dash
      {{"--colour"}, "unknown option --colour"},
      {{"--colour=red"}, "unknown option --colour"},
      {{"-x"}, "unknown option -x"},
      {{"stray"}, "unexpected argument stray"},
      {{"--level"}, "--level needs a value"},
      {{"--level", "--trace"}, "--level needs a value"},
      {{"--trace=1"}, "--trace takes no value"},
      {{"--level", "0"}, "--level needs a whole number from 1 to 200, not \"0\""},
      {{"--level", "201"}, "--level needs a whole number from 1 to 200, not \"201\""},
      {{"--level", "12x"}, "--level needs a whole number from 1 to 200, not \"12x\""},
      {{"--level", " 12"}, "--level needs a whole number from 1 to 200, not \" 12\""},
      {{"--level", "+3"}, "--level needs a whole number from 1 to 200, not \"+3\""},
      {{"--level", "99999999999"},
       "--level needs a whole number from 1 to 200, not \"99999999999\""},
      {{"--seed", "-3"}, "--seed needs a whole number of at least 0, not \"-3\""},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number of at least 0, not \"18446744073709551616\""},
      {{"--coins="}, "--coins needs a whole number from 0 to 1000000, not \"\""},
      {{"--pace", "-1"}, "--pace needs a number from 0 to 60, not \"-1\""},
      {{"--pace", "1x"}, "--pace needs a number from 0 to 60, not \"1x\""},
      {{"--pace", "nan"}, "--pace needs a number from 0 to 60, not \"nan\""},
      {{"--size", "1080"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"1080\""},
      {{"--size", "1080x"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"1080x\""},
      {{"--size", "x1920"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"x1920\""},
      {{"--size", "1x2x3"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"1x2x3\""},
      {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"10x10\""},
      {{"--size", "1080*1920"},
       "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"1080*1920\""},
      {{"--hints", "sometimes"}, "--hints needs one of risky, always, never, not \"sometimes\""},
      {{"--data", ""}, "--data needs a value"},
  };
  for (const Case& c : cases) {
    // Joins the arguments so that a failure names the command line it came from.
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    // New for each case, so no value from an earlier command line is left in the fields.
    Parsed p;
    const auto r = Table(p, false).Parse(c.args);
    // Also read when parsing succeeded: a good result must give an empty error text.
    EXPECT_EQ(r.Error(), c.error);
    EXPECT_EQ(r.IsOk(), std::string(c.error).empty());
  }
}

TEST(ArgReaderTest, GoodValuesLandInTheirFields) {
  Parsed p;
  // Mixes what a user may mix: files before and after the options, values after a space or an
  // equals sign, an alias, and --level given twice.
  ASSERT_TRUE(Table(p, true)
                  .Parse({"x.json",   "--trace",    "--level", "7",        "--seed=9", "--coins",
                          "40",       "--pace=0.5", "--size",  "540x1200", "--hints",  "always",
                          "--script", "tap:1,hint", "--fail",  "open",     "-f",       "commit",
                          "--level",  "8",          "y.json"})
                  .IsOk());
  EXPECT_TRUE(p.trace);
  EXPECT_EQ(p.level, 8);  // the later value counts
  EXPECT_EQ(p.seed, 9u);
  // coins is optional and starts empty; an empty optional does not equal 40, so this also shows
  // that the option was seen.
  EXPECT_EQ(p.coins, 40);
  EXPECT_FLOAT_EQ(p.pace, 0.5f);
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 1200);
  EXPECT_EQ(p.hints, "always");
  EXPECT_EQ(p.script, "tap:1,hint");
  // Both spellings add to one list, in the order given, where a repeated --level replaces the
  // value.
  EXPECT_EQ(p.fails, (std::vector<std::string>{"open", "commit"}));
  EXPECT_EQ(p.files, (std::vector<std::string>{"x.json", "y.json"}));
}

TEST(ArgReaderTest, ParseListsTheOptionsGivenAsWritten) {
  Parsed p;
  const auto given = Table(p, true).Parse({"a.json", "--trace", "-f", "x", "--level=3"});
  ASSERT_TRUE(given) << given.Error();
  // The alias -f is listed under its main name, a flag has an empty value, and "--level=3" is
  // split in two. The loose word a.json is not an option and is left out.
  EXPECT_EQ(*given, (ArgReader::Given{{"--trace", ""}, {"--fail", "x"}, {"--level", "3"}}));
}

TEST(ArgReaderTest, HelpListsEveryOptionFromTheSameTable) {
  Parsed p;
  ArgReader t = Table(p, false);
  // Adds a line that is not an option: it comes after the options in the help and does not appear
  // in the usage.
  t.Note("KELVO_DATA=DIR", "another data folder");
  // The usage wraps with 12 spaces, the width of "usage: tool ", so its options line up.
  // Descriptions start at column 23, set by "--size WIDTHxHEIGHT": 2 + 19 + 2. The longer --hints
  // entry does not widen that column but puts its text two spaces after itself. The line break in
  // the --pace text continues at the column, and the alias shows in the list but not in the usage.
  EXPECT_EQ(
      t.Help(),
      "usage: tool [--trace] [--level N] [--seed S] [--coins N] [--pace SECONDS] "
      "[--size WIDTHxHEIGHT]\n"
      "            [--hints risky|always|never] [--script ACTIONS] [--data DIR] [--fail STEP]\n"
      "Plays a level.\n"
      "  --trace              one line an action\n"
      "  --level N            the level\n"
      "  --seed S             the first deal\n"
      "  --coins N            coins before each play\n"
      "  --pace SECONDS       between actions\n"
      "                       in game seconds\n"
      "  --size WIDTHxHEIGHT  the screen\n"
      "  --hints risky|always|never  when to ask\n"
      "  --script ACTIONS     what to do\n"
      "  --data DIR           the data folder\n"
      "  --fail, -f STEP      a step that fails (again for more)\n"
      "  KELVO_DATA=DIR       another data folder\n");
}

TEST(NumberTextTest, OnlyPlainNumbersRead) {
  EXPECT_EQ(ParseInteger<int>("-12"), -12);
  // One more than a 32-bit int can hold: refused, not wrapped or cut to the limit.
  EXPECT_EQ(ParseInteger<int>("2147483648"), std::nullopt);
  // A minus sign is refused for an unsigned type, where a conversion would have given a huge
  // number.
  EXPECT_EQ(ParseInteger<unsigned>("-1"), std::nullopt);
  EXPECT_EQ(ParseInteger<int>(""), std::nullopt);
  EXPECT_EQ(ParseDecimal(".5"), 0.5);
  EXPECT_EQ(ParseDecimal("1e-3"), 0.001);
  // The whole text has to be a number, so spaces at either end, a comma or a dangling exponent
  // spoil it. "1e999" is well formed but too large for a double, and is refused instead of
  // becoming infinity.
  for (const char* bad : {"", "-", ".", "1e", "+1", " 1", "1 ", "0x10", "inf", "1,5", "1e999"})
    EXPECT_EQ(ParseDecimal(bad), std::nullopt) << bad;
  // EXPECT_EQ compares exactly, so the result must be the very float that the literal 0.35f stands
  // for, not just one close to it.
  EXPECT_EQ(ParseDecimalFloat("0.35"), 0.35f);
}

}  // namespace
}  // namespace kelvo
