// The helps that change the board: what each costs, undo, shuffle and the quick erase.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "board/enable_quick_erase_script.h"
#include "board/help_price_script.h"
#include "board_fixture.h"
#include "bot.h"
#include "state/toast.h"

namespace kelvo::testing {
namespace {

// Each test deals a known row or set of piles, brings the tray into position with taps, and then
// uses a help, mostly through its on-screen button and sometimes by calling the level directly.
// What the help did is read from the coins, helpUsed, the tray, the tile states, the opened
// panels, the analytics and the toast. Order matters throughout: triples and the quick erase pay
// coins, so a balance is set or read after them, and an undone tile needs time to land before the
// next help. The last test drives the same buttons through the bot and reads its trace.
enum class Help { Undo, Shuffle, Hint };

class HelpsTest : public BoardTest {
 protected:
  using BoardTest::Press;
  // This overload would hide the base fixture's Press, which is why the using declaration stands
  // above it.
  void Press(Help help) {
    switch (help) {
      case Help::Undo:
        PressAction("undo");
        break;
      case Help::Shuffle:
        PressAction("shuffle");
        break;
      case Help::Hint:
        PressAction("hint");
        break;
    }
  }
  bool Opened(PanelType p) { return std::find(opened.begin(), opened.end(), p) != opened.end(); }
  // The toast on screen, or empty.
  std::string ToastShown() { return Toast::Showing(engine); }
  // The price shown on the button with that action.
  std::string PriceOn(std::string_view action) {
    GameObject* button = ActionButtonFor(action, false);
    // Exactly one price label is expected under the button. A missing button, no label or several
    // all give "none", which matches no price a test expects.
    std::vector<HelpPriceScript*> prices;
    if (button) button->GetComponentsInChildren(prices);
    return prices.size() == 1 && prices[0]->priceText ? prices[0]->priceText->text : "none";
  }
  // A button that is missing, hidden itself or under a hidden parent counts as not shown.
  bool QuickEraseShown() {
    GameObject* b = ActionButtonFor("quickErase", false);
    return b && b->activeInHierarchy();
  }
};

TEST_F(HelpsTest, EachHelpCostsFiftyCoinsUnlessEnoughPlayersWereReferred) {
  // The rows stand on both sides of each bound: 49 and 50 coins, 2 and 3 referrals for undo, 0 and
  // 1 for shuffle, 5 and 6 for the hint.
  struct Case {
    Help help;
    int coins, referred;
    bool given;
    int coinsAfter;
  };
  // A hint's triple pays its coin as a tap's would.
  const Case cases[] = {
      {Help::Undo, 49, 2, false, 49},  {Help::Undo, 50, 0, true, 0},
      {Help::Undo, 0, 3, true, 0},     {Help::Shuffle, 49, 0, false, 49},
      {Help::Shuffle, 50, 0, true, 0}, {Help::Shuffle, 0, 1, true, 0},
      {Help::Hint, 49, 5, false, 49},  {Help::Hint, 50, 0, true, 1},
      {Help::Hint, 0, 6, true, 1},
  };
  // In the order of the Help values, which index it.
  const char* names[] = {"undo", "shuffle", "hint"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(names[static_cast<int>(c.help)]) + " with " + std::to_string(c.coins) +
                 " coins and " + std::to_string(c.referred) + " referred");
    Load(Row(12));
    Kinds("AAABBBCCCDDD");
    // Gives undo a tile to return and the hint a kind to complete. The wallet is set afterwards.
    Tap(0);
    Wallet(c.coins, c.referred);
    int refreshes = 0;
    // Listens during the press only, so the refreshes of the setup are not counted.
    const EventToken token = hub().CheckButtonText.Add([&] { ++refreshes; });
    // Kept to show that a refused shuffle moved no kind.
    const std::vector<int> kindsBefore = [&] {
      std::vector<int> k;
      for (auto& u : level().tileUnits) k.push_back(u.spriteNumber);
      return k;
    }();
    Press(c.help);
    hub().CheckButtonText.Remove(token);
    EXPECT_EQ(progress().coins, c.coinsAfter);
    EXPECT_EQ(level().helpUsed, c.given ? 1 : 0);
    EXPECT_EQ(Opened(PanelType::MiniShop), !c.given);
    // A refusal marks the next ad as one for a help; a help that was given leaves the mark unset.
    EXPECT_EQ(hub().adFor, c.given ? AdFor::None : AdFor::Help);
    // Paying refreshes the coin displays (a hint's triple refreshes them once more).
    const int paidRefreshes = c.help == Help::Hint ? 2 : 1;
    // A bought undo refreshes once, a bought hint twice, a free hint once for its triple, and a
    // free undo or shuffle not at all.
    EXPECT_EQ(refreshes, c.given ? (c.coins >= 50 ? paidRefreshes : paidRefreshes - 1) : 0);
    if (!c.given) {
      EXPECT_EQ(TrayKinds(), "A") << "nothing else changes";
      EXPECT_TRUE(analytics.empty());
      std::vector<int> kindsAfter;
      for (auto& u : level().tileUnits) kindsAfter.push_back(u.spriteNumber);
      EXPECT_EQ(kindsAfter, kindsBefore);
      continue;
    }
    // The event's code depends on the help, and the referral count follows it. Only the first
    // event is compared.
    const char* code = c.help == Help::Undo ? "gu" : c.help == Help::Shuffle ? "gs" : "gh";
    EXPECT_EQ(analytics.front(),
              "0:0:" + std::string(code) + ":" + std::to_string(c.referred) + ":1");
    // Undo empties the tray; the hint completes the A triple, which empties it too.
    EXPECT_EQ(level().trayItems.empty(), c.help != Help::Shuffle);
  }
}

TEST_F(HelpsTest, UndoTakesTilesBackNewestFirstAndClosesTheGap) {
  Load(Row(12));
  Kinds("ABACDEFGHIJK");
  for (int t : {0, 1, 2, 3}) Tap(t);  // tray A A B C: tile 2 stands beside tile 0
  engine.StepSeconds(0.5f);
  ASSERT_EQ(level().trayItems, (std::vector<int>{0, 2, 1, 3}));

  // Tile 3 (newest) first, then tile 2 from the middle: B and C slide left into its slot.
  level().UndoChange();
  EXPECT_EQ(level().trayItems, (std::vector<int>{0, 2, 1}));
  // Outlasts the 0.3 s flight, so tile 3 is home before the next undo starts.
  engine.StepSeconds(0.35f);
  level().UndoChange();
  EXPECT_EQ(level().trayItems, (std::vector<int>{0, 1}));
  EXPECT_TRUE(level().isAnimating) << "tile 2 is flying home";
  engine.StepSeconds(0.35f);
  EXPECT_FALSE(level().isAnimating);
  // Tile 1 was third in the tray, behind tiles 0 and 2; with tile 2 gone it belongs in slot 1.
  EXPECT_NEAR(Pos(1).x, SlotPos(1).x, 1e-3) << "slid one slot left over 0.3 s";
  for (int t : {2, 3}) {
    EXPECT_EQ(unit(t).tileState, TileState::Active);
    EXPECT_NEAR(Pos(t).x, unit(t).initialPosition.x, 1e-4);
    EXPECT_NEAR(Pos(t).y, unit(t).initialPosition.y, 1e-4);
  }
  // The tiles still in the tray remain, in the order they were tapped, ready for a further undo.
  EXPECT_EQ(level().undoTiles, (std::vector<int>{0, 1}));
  EXPECT_EQ(level().helpUsed, 2);
  // An undone tile can be taken again.
  Tap(3);
  EXPECT_EQ(TrayKinds(), "ABC");
}

TEST_F(HelpsTest, UndoNeverBringsBackATriple) {
  Load(Row(12));
  Kinds("ABAACDEFGHIJ");
  for (int t : {0, 1, 2, 3}) Tap(t);  // the third A removes the triple; B stays
  ASSERT_EQ(TrayKinds(), "B");
  // Read after the triple has paid its coin, so the difference below is the price of the undo
  // alone.
  const int coins = progress().coins;
  level().UndoChange();
  // Tile 3 was tapped last but went with the triple, so the undo reaches back to tile 1.
  EXPECT_EQ(unit(1).tileState, TileState::Active);
  EXPECT_TRUE(level().trayItems.empty());
  engine.StepSeconds(0.4f);
  for (int t : {0, 2, 3}) EXPECT_EQ(unit(t).tileState, TileState::Removed);
  EXPECT_EQ(progress().coins, coins - 50);
  // With the tray empty, undo forgets the stack and charges nothing.
  level().undoTiles = {2};
  level().UndoChange();
  EXPECT_TRUE(level().undoTiles.empty());
  EXPECT_EQ(progress().coins, coins - 50);
  EXPECT_EQ(level().helpUsed, 1);
}

TEST_F(HelpsTest, UndoneTileCoversAgainWhenItLandsAndButtonsWaitForIt) {
  Load(Piles(3, 1));  // tile 3 lies under tile 4
  PileKinds("ABC", "D");
  // Taking the lid frees tile 3, so the test can watch it being covered again.
  Tap(4);
  ASSERT_EQ(unit(3).tileState, TileState::Active);
  PressAction("undo");
  EXPECT_TRUE(level().isAnimating);
  // While the tile flies home the help buttons ignore presses; tiles still take taps.
  const int coins = progress().coins;
  PressAction("hint");
  PressAction("shuffle");
  PressAction("undo");
  EXPECT_EQ(progress().coins, coins);
  EXPECT_EQ(level().helpUsed, 1);
  Tap(0);
  EXPECT_EQ(TrayKinds(), "A");
  // The lid has landed by now, and it is the landing that covers tile 3 again.
  engine.StepSeconds(0.4f);
  EXPECT_EQ(unit(3).tileState, TileState::Inactive) << "its lid is back on it";
  EXPECT_EQ(unit(4).tileState, TileState::Active);
}

TEST_F(HelpsTest, ShuffleDealsBoardKindsAnewAndLeavesTheTrayAlone) {
  Load(Piles(12, 6));
  const std::string kinds = "AAABBBCCCDDDEEEFFF";
  PileKinds(kinds.substr(0, 12), kinds.substr(12));
  for (int t : {0, 3, 6}) Tap(t);  // A B C in the tray
  const auto trayBefore = level().trayItems;
  const std::string trayKinds = TrayKinds();
  // A shuffle only moves kinds between tiles on the board, so the number of each kind must stay
  // the same.
  const auto countsBefore = BoardKindCounts();
  std::vector<TileState> statesBefore;
  for (auto& u : level().tileUnits) statesBefore.push_back(u.tileState);

  bool changed = false;
  // One shuffle might happen to put every kind back where it was, so a change is required only
  // once over the five seeds.
  for (std::uint64_t seed = 1; seed <= 5; ++seed) {
    Random::Seed(seed);
    std::vector<int> before;
    for (auto& u : level().tileUnits) before.push_back(u.spriteNumber);
    // One referral makes the shuffle free.
    referredTo() = 1;
    PressAction("shuffle");
    EXPECT_EQ(BoardKindCounts(), countsBefore);
    EXPECT_EQ(level().trayItems, trayBefore);
    EXPECT_EQ(TrayKinds(), trayKinds);
    for (std::size_t t = 0; t < level().tileUnits.size(); ++t) {
      const TileUnit& u = level().tileUnits[t];
      EXPECT_EQ(u.tileState, statesBefore[t]);
      // The kinds in the tray were already compared as a whole through TrayKinds.
      if (u.tileState == TileState::InTray) continue;
      EXPECT_EQ(u.spriteRenderer->sprite, progress().sprites[u.spriteNumber])
          << "the icon shows the new kind";
      changed |= u.spriteNumber != before[t];
    }
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(level().helpUsed, 5);
}

TEST_F(HelpsTest, AHelpWithNothingToChangeSaysSoAndChargesNothing) {
  struct Case {
    const char* what;
    const char* kinds;
    std::vector<int> taps;
    bool quickErase;  // pressed before the help, which then comes during its wait for the win
    Help help;
    int coins;
    const char* says;  // the toast
  };
  const char* hint = LevelScript::kHintNeedsATile;
  const char* undo = LevelScript::kNothingToUndo;
  const char* shuffle = LevelScript::kNothingToShuffle;
  // In the first row the taps take A, A, B, B and then the last A: the triple goes, two Bs stay in
  // the tray and a single B is left on the board. In the second, three Bs are left, and exchanging
  // equal kinds would change nothing.
  const Case cases[] = {
      {"one tile left on the board", "AAABBB", {0, 1, 3, 4, 2}, false, Help::Shuffle, 100, shuffle},
      {"one kind left on the board", "AAABBB", {0, 1, 2}, false, Help::Shuffle, 100, shuffle},
      {"an empty tray at the start", "AAABBB", {}, false, Help::Hint, 100, hint},
      {"an empty tray after a triple", "AAABBB", {0, 1, 2}, false, Help::Hint, 100, hint},
      {"an empty tray, no coins", "AAABBB", {}, false, Help::Hint, 0, hint},
      {"an empty tray at the start", "AAABBB", {}, false, Help::Undo, 100, undo},
      {"an empty tray, no coins", "AAABBB", {}, false, Help::Undo, 0, undo},
      {"the quick erase's wait", "ABABABCCC", {0, 1}, true, Help::Shuffle, 100, shuffle},
      {"the quick erase's wait", "ABABABCCC", {0, 1}, true, Help::Undo, 100, undo},
      {"the quick erase's wait", "ABABABCCC", {0, 1}, true, Help::Hint, 100, hint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", help " + std::to_string(static_cast<int>(c.help)));
    // One tile for each letter of the kinds.
    Load(Row(static_cast<int>(std::string(c.kinds).size())));
    Kinds(c.kinds);
    for (int t : c.taps) Tap(t);
    engine.StepSeconds(Toast::kSeconds + 0.1f);  // an earlier case's toast has gone
    if (c.quickErase) {
      ASSERT_TRUE(QuickEraseShown());
      // Pressed after the wait above, so that the help falls between the erase and the win it
      // delays.
      PressAction("quickErase");
    }
    // Set after the quick erase, which pays coins of its own.
    Wallet(c.coins, 0);
    const int score = level().GetScore();
    // The rows without coins show the order of the checks: a help with nothing to do is turned
    // down before its price is looked at, so the shop stays closed.
    Press(c.help);
    EXPECT_EQ(progress().coins, c.coins);
    EXPECT_EQ(level().helpUsed, 0);
    EXPECT_EQ(level().GetScore(), score) << "no help counted against the score";
    EXPECT_TRUE(opened.empty()) << "no offer to pay for a help that cannot act";
    EXPECT_TRUE(analytics.empty());
    EXPECT_EQ(ToastShown(), c.says);
  }
}

TEST_F(HelpsTest, EachHelpButtonShowsItsPriceOrFree) {
  struct Case {
    int referred;
    const char *undo, *hint, *shuffle;
  };
  // The counts are the ones at which a help becomes free: shuffle at 1, undo at 3, hint at 6.
  for (const Case& c : {Case{0, "50", "50", "50"}, Case{1, "50", "50", "FREE"},
                        Case{3, "FREE", "50", "FREE"}, Case{6, "FREE", "FREE", "FREE"}}) {
    SCOPED_TRACE(c.referred);
    Load(Row(3));
    referredTo() = c.referred;
    // The count is written directly, so the event is raised by hand to make the labels read it.
    hub().ReferralsChanged.Raise();
    EXPECT_EQ(PriceOn("undo"), c.undo);
    EXPECT_EQ(PriceOn("hint"), c.hint);
    EXPECT_EQ(PriceOn("shuffle"), c.shuffle);
  }
}

TEST_F(HelpsTest, QuickEraseIsOfferedOnlyWithAFewTilesInTheTrayAndNothingCovered) {
  Load(Piles(8, 1));  // tile 8 under tile 9
  PileKinds("ABCDEFGH", "I");
  EXPECT_FALSE(QuickEraseShown()) << "hidden from the start";
  Tap(0);
  EXPECT_FALSE(QuickEraseShown()) << "tile 8 is covered";
  // Takes the lid off tile 8: nothing is covered any more, and the tray holds two tiles.
  Tap(9);
  EXPECT_TRUE(QuickEraseShown());
  Tap(1);
  Tap(2);
  EXPECT_FALSE(QuickEraseShown()) << "a fourth tile in the tray withdraws the offer";
  // Puts tile 2 back, which leaves three in the tray and covers nothing.
  level().UndoChange();
  engine.StepSeconds(0.4f);
  EXPECT_TRUE(QuickEraseShown()) << "three again, nothing covered";
}

TEST_F(HelpsTest, QuickErasePaysEveryTileLeftAndWinsAfterADelay) {
  // The win comes one second times the speed after the erase: at 0.5 the level is still on at 0.4
  // s and won at 0.6 s.
  for (float speed : {1.f, 0.5f}) {
    SCOPED_TRACE(speed);
    Load(Row(9));
    settings().animationSpeed = speed;
    Kinds("ABABABCCC");
    Tap(0);
    Tap(1);  // two in the tray, seven free on the board
    ASSERT_TRUE(QuickEraseShown());
    progress().coins = 10;
    // Drops the events of the setup, so that the win's is the only one in the list below.
    analytics.clear();
    PressAction("quickErase");
    // One coin for each of the nine tiles, the two in the tray included; they count as three
    // matches.
    EXPECT_EQ(progress().coins, 19);
    EXPECT_EQ(level().tilesMatched, 3);
    EXPECT_TRUE(level().trayItems.empty());
    EXPECT_FALSE(QuickEraseShown());
    for (auto& u : level().tileUnits) EXPECT_EQ(u.tileState, TileState::Removed);
    engine.StepSeconds(speed - 0.1f);
    EXPECT_TRUE(level().gamePlaying) << "the win waits for the erase";
    engine.StepSeconds(0.2f);
    EXPECT_FALSE(level().gamePlaying);
    EXPECT_EQ(analytics, std::vector<std::string>{"0:0:lc:1"});
    EXPECT_EQ(level().starsGot, 3);
    // Time for the last tiles to finish shrinking, which also stretches with the speed.
    engine.StepSeconds(2 * speed);
    for (auto& u : level().tileUnits)
      EXPECT_FLOAT_EQ(u.tile->transform().localScale().x, 0) << "shrunk away";
  }
}

TEST_F(HelpsTest, QuickEraseAfterAnUndoCoveredATileClearsThatTileToo) {
  Load(Piles(2, 1));  // tile 2 under tile 3
  PileKinds("AB", "C");
  // With the lid in the tray nothing is covered, so the erase is offered.
  Tap(3);
  ASSERT_TRUE(QuickEraseShown());
  level().UndoChange();  // the lid goes back over tile 2; the offer stays on screen
  engine.StepSeconds(0.4f);
  ASSERT_EQ(unit(2).tileState, TileState::Inactive);
  ASSERT_TRUE(QuickEraseShown());
  const int coins = progress().coins;
  PressAction("quickErase");
  // All four tiles pay: the two open ones, the lid and the tile it covers again.
  EXPECT_EQ(progress().coins, coins + 4);
  engine.StepSeconds(3);
  EXPECT_FLOAT_EQ(unit(2).tile->transform().localScale().x, 0) << "no tile is left standing";
  EXPECT_FALSE(level().gamePlaying);
}

// The bot presses the bar's buttons on screen, as a finger would, and traces what changed.
TEST(BotHelpsTest, ScriptedHelpsGoThroughTheOnScreenButtons) {
  // Runs the bot on level 1 with a fixed seed and parses its trace, one JSON object per line: the
  // deal, each action, then the result.
  auto run = [](const std::string& script, int coins) {
    BotOptions o;
    o.level = 1;
    o.seed = 3;
    o.trace = true;
    o.script = script;
    o.coins = coins;
    std::ostringstream out;
    Bot bot(o, out);
    EXPECT_EQ(bot.Run(), 0);
    std::vector<nlohmann::json> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
  };
  // A first run only to learn which tile is free. The seed and level are the same in the later
  // runs, so the tile number holds there too.
  const auto first = run("wait:0.1", 500);
  const auto& states = first.at(1)["states"];
  const int tile =
      static_cast<int>(std::find(states.begin(), states.end(), "Active") - states.begin());
  const std::string tap = "tap:" + std::to_string(tile);

  auto lines = run(tap + ",hint,shuffle,undo,restart", 500);
  ASSERT_EQ(lines.size(), 7u);  // the deal, five actions, the result
  const auto& hint = lines[2];
  EXPECT_EQ(hint["helpUsed"], 1);
  EXPECT_EQ(hint["coins"], 500 - 50 + 1) << "paid, and the triple pays its coin";
  EXPECT_EQ(hint["tray"].size(), 0u);
  EXPECT_EQ(hint["analytics"], nlohmann::json({"0:0:gh:0:1"}));
  const auto& shuffle = lines[3];
  EXPECT_EQ(shuffle["helpUsed"], 2);
  // Kinds of the tiles still on the board, covered or not, without regard to place; tiles in the
  // tray or removed are left out.
  auto boardKinds = [](const nlohmann::json& line) {
    std::multiset<int> kinds;
    for (std::size_t t = 0; t < line["kinds"].size(); ++t)
      if (line["states"][t] == "Active" || line["states"][t] == "Inactive")
        kinds.insert(line["kinds"][t].get<int>());
    return kinds;
  };
  EXPECT_EQ(boardKinds(shuffle), boardKinds(hint));
  // The hint's triple had emptied the tray, so this undo had nothing to return.
  EXPECT_EQ(lines[4]["coins"], shuffle["coins"]) << "undo with an empty tray is free";
  EXPECT_EQ(lines[5]["analytics"], nlohmann::json({"0:0:re:1", "0:0:lq:1", "0:0:ls:1"}));

  // One coin short of the price: the hint is refused and the shop opens.
  lines = run(tap + ",hint", 49);
  EXPECT_EQ(lines[2]["opened"], nlohmann::json({"MiniShop"}));
  EXPECT_EQ(lines[2]["adFor"], "Help");
  EXPECT_EQ(lines[2]["helpUsed"], 0);
}

}  // namespace
}  // namespace kelvo::testing
