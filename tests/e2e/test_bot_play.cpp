// End to end: the bot plays shipped levels headless through the real game, and a rendered
// frame of a level is a real board.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/game_app.h"
#include "board/board_fixture.h"
#include "board/level_script.h"
#include "bot.h"
#include "e2e/bot_lines.h"
#include "platform/services/image.h"

namespace kelvo {
namespace {

using testing::BotLines;

TEST(BotPlayTest, PlaysLevelOneToItsEnd) {
  BotOptions o;
  o.level = 1;
  o.seed = 11;
  o.plays = 3;
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0);
  const auto lines = BotLines(out.str());
  ASSERT_EQ(lines.size(), 3u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(lines[k]["level"], 1);
    // Each play adds its index to the starting seed, so the three plays use 11, 12 and 13 and any
    // one of them can be repeated alone.
    EXPECT_EQ(lines[k]["seed"], 11 + k);
    EXPECT_TRUE(lines[k]["outcome"] == "won" || lines[k]["outcome"] == "lost") << lines[k];
    EXPECT_GT(lines[k]["taps"].get<int>(), 0);
  }
}

TEST(BotPlayTest, SameSeedSamePlayAndTraceShowsIgnoredTaps) {
  // Every call builds a new bot with the same level and seed, so tile numbers found in one trace
  // are valid in the next run.
  auto run = [](const std::string& script) {
    BotOptions o;
    o.level = 1;
    o.seed = 5;
    o.trace = true;
    o.script = script;
    std::ostringstream out;
    Bot bot(o, out);
    EXPECT_EQ(bot.Run(), 0);
    return BotLines(out.str());
  };
  const auto first = run("wait:0.2");
  const auto again = run("wait:0.2");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first[0]["kinds"], again[0]["kinds"]) << "the seed fixes the deal";

  // Find a covered tile and a free one from the first trace.
  const auto& states = first[1]["states"];
  // The first trace line holds the deal, the next one the board after the wait. -1 means no such
  // tile was found; a covered tile may be absent, a free one may not.
  int covered = -1, freeTile = -1;
  for (int i = 0; i < static_cast<int>(states.size()); ++i) {
    if (states[i] == "Inactive" && covered < 0) covered = i;
    if (states[i] == "Active" && freeTile < 0) freeTile = i;
  }
  ASSERT_GE(freeTile, 0);
  const auto lines = run("tap:" + std::to_string(freeTile) +
                         (covered >= 0 ? ",tap:" + std::to_string(covered) : ""));
  EXPECT_EQ(lines[1]["tray"].size(), 1u);
  EXPECT_EQ(lines[1]["tray"][0][0], freeTile);
  EXPECT_EQ(lines[1]["states"][freeTile], "InBox");
  // Taking the free tile can uncover the other one, and then the second tap would rightly take it.
  // The comparison is made only while that tile is still Inactive.
  if (covered >= 0 && lines[1]["states"][covered] == "Inactive") {
    EXPECT_EQ(lines[2]["tray"], lines[1]["tray"]) << "a covered tile ignores the tap";
    EXPECT_EQ(lines[2]["states"], lines[1]["states"]);
  }
}

TEST(BotPlayTest, RejectsBadScriptsAndOptions) {
  struct ScriptCase {
    const char* script;
    const char* error;  // empty: it parses
  } scripts[] = {
      {"tap:12,wait:0.5,hint,,level:3,drag:Music:0.25,press:Play,type:42", ""},
      {"tap:x", "bad argument in \"tap:x\""},
      {"tap:-1", "bad argument in \"tap:-1\""},
      {"tap:99999999999", "bad argument in \"tap:99999999999\""},
      {"wait:nan", "bad argument in \"wait:nan\""},
      {"wait:-1", "bad argument in \"wait:-1\""},
      {"level:0", "bad argument in \"level:0\""},
      {"drag:Music:1.5", "bad argument in \"drag:Music:1.5\""},
      {"drag::0.5", "bad argument in \"drag::0.5\""},
      {"press:", "bad argument in \"press:\""},
      {"hint:2", "bad argument in \"hint:2\""},
      {"jump:1", "unknown action \"jump:1\""},
  };
  for (const auto& c : scripts) {
    const auto actions = ParseBotScript(c.script);
    EXPECT_EQ(actions.Error(), c.error) << c.script;
  }
  const auto parsed = ParseBotScript("tap:12,wait:0.5,drag:Music:0.25");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->at(0).tile, 12);
  EXPECT_FLOAT_EQ(parsed->at(1).seconds, 0.5f);
  // A drag keeps its target fraction in the same seconds field that a wait uses.
  EXPECT_FLOAT_EQ(parsed->at(2).seconds, 0.25f);

  struct ArgCase {
    std::vector<std::string> args;
    const char* error;
  } options[] = {
      {{"--level"}, "--level needs a value"},
      {{"--level", "0"}, "--level needs a whole number of at least 1, not \"0\""},
      {{"--level", "4294967297"}, "--level needs a whole number of at least 1, not \"4294967297\""},
      {{"--plays", "-3"}, "--plays needs a whole number of at least 0, not \"-3\""},
      {{"--unlocked", "0"}, "--unlocked needs a whole number of at least 1, not \"0\""},
      {{"--pace", "fast"}, "--pace needs a number from 0 to 3600, not \"fast\""},
      {{"--colour"}, "unknown option --colour"},
      {{"--hints", "often"}, "--hints needs one of risky, always, never, not \"often\""},
      {{"--services-fail", "pay"},
       "--services-fail needs one of signin, open, commit, not \"pay\""},
      {{"--size", "1080"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"1080\""},
      {{"--size", "0x100"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, not \"0x100\""},
  };
  for (const auto& c : options) EXPECT_EQ(ParseBotArgs(c.args).Error(), c.error) << c.args[0];

  auto sized = ParseBotArgs({"--size", "540x1200"});
  ASSERT_TRUE(sized) << sized.Error();
  EXPECT_EQ(sized->width, 540);
  EXPECT_EQ(sized->height, 1200);
  // Covers both ways of giving a value, after a space or after an equals sign. A repeated
  // --services-fail adds to the list in order, and 0 is a valid number of coins.
  auto ok = ParseBotArgs({"--level", "3", "--seed", "9", "--trace", "--hints=never",
                          "--services-fail", "open", "--services-fail", "commit", "--coins", "0"});
  ASSERT_TRUE(ok) << ok.Error();
  EXPECT_EQ(ok->level, 3);
  EXPECT_EQ(ok->seed, 9u);
  EXPECT_TRUE(ok->trace);
  EXPECT_EQ(ok->hints, BotOptions::Hints::Never);
  EXPECT_EQ(ok->servicesFail, (std::vector<std::string>{"open", "commit"}));
  EXPECT_EQ(ok->coins, 0);
  EXPECT_FALSE(ok->unlocked);
  // Every option the table reads is in the help.
  const std::string help = BotUsage();
  for (const char* name :
       {"--level",      "--seed",          "--plays", "--trace",   "--script", "--pace",
        "--screenshot", "--data",          "--size",  "--menu",    "--coins",  "--referred",
        "--unlocked",   "--max-actions",   "--hints", "--ad-fail", "--server", "--ca",
        "--services",   "--services-fail", "--help"})
    EXPECT_TRUE(help.find(std::string("\n  ") + name + " ") != std::string::npos ||
                help.find(std::string("\n  ") + name + ",") != std::string::npos)
        << name;
}

// Free tiles with a quarter under a tile three layers up (free: only the next layer blocks),
// so that finger points lie on the edges of the tile above, at places across the board where
// a point mapped to the screen and back may move by a bit.
class BotFingerTest : public testing::BoardTest {};

TEST_F(BotFingerTest, ATapWhereTheBotAimsTakesThatTile) {
  std::vector<LevelLayout::TilePos> tiles;
  // Each spot gets a tile on layer 0 and a lid on layer 3, shifted by one in both directions so
  // that it overlaps only a corner.
  const int spots[][2] = {{-6, 6}, {-3, 6}, {0, 6}, {3, 6}, {-5, -5}, {3, -5}};
  for (auto [c, r] : spots) tiles.push_back({c, r, 0});
  for (auto [c, r] : spots) tiles.push_back({c + 1, r + 1, 3});
  Load(testing::Layout(tiles));
  // Numbered from the end of the file: 0-5 the lids, 6-11 the tiles under them.
  Kinds("ABCDEFAAABBB");
  for (int t = 6; t < 12; ++t) {
    ASSERT_EQ(unit(t).tileState, TileState::Active) << t;
    const auto px = TileTapPoint(engine, *unit(t).tile);
    ASSERT_TRUE(px) << "a quarter of tile " << t << " is in sight";
    engine.input().Tap(*px);
    engine.Step();
    // A taken tile may be in the box or already removed as part of a triple, so the test only asks
    // that it is no longer Active.
    EXPECT_NE(unit(t).tileState, TileState::Active) << "the tap took another tile than " << t;
  }
  // A point that slipped over an edge would have taken a lid, so all six must still be in place.
  for (int t = 0; t < 6; ++t) EXPECT_EQ(unit(t).tileState, TileState::Active) << t;
}

TEST(ScreenshotTest, RendersALevelAsARealBoard) {
  const std::string path = std::string(KELVO_TEST_TMP) + "/level1.png";
  // The folder is created first so that the bot has somewhere to write the picture.
  std::filesystem::create_directories(KELVO_TEST_TMP);
  BotOptions o;
  o.level = 1;
  o.script = "wait:1.5";
  o.screenshot = path;
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0) << out.str();
  EXPECT_EQ(bot.app().host().RendererName(), "software");
  auto image = LoadPng(path);
  ASSERT_TRUE(image);
  // No size was given in the options, so this is the bot's default frame.
  EXPECT_EQ(image->width, 1080);
  EXPECT_EQ(image->height, 1920);
  // A real board has many colours (icons, tiles, shadows), not a flat frame.
  std::set<std::uint32_t> colours;
  const auto& px = image->rgba;
  // Looks at every 37th pixel, about 56,000 of the 2,073,600. The step stays a multiple of four
  // bytes so that i always lands on a red value, and since 37 does not divide the width of 1080,
  // the sampled columns shift from row to row.
  for (std::size_t i = 0; i + 3 < px.size(); i += 4 * 37)
    colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 200u);
}

}  // namespace
}  // namespace kelvo
