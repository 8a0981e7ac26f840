// One play as rules: taps and the tray, the end, and what the helps choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/play.h"
#include "game/score.h"
#include "platform/core/random.h"

namespace kelvo::game {
namespace {

// Free tiles side by side on layer 0, then covered tiles each under a lid of its own. Tile
// numbers: free 0..F-1, covered F..F+C-1, their lids F+C..F+2C-1. Kinds by letter; lids get
// kinds of their own.
struct Fixture {
  // Built before play, whose constructor is handed it; members are initialised in the order they
  // are declared.
  Board board;
  Play play;

  Fixture(const std::string& free, const std::string& covered = "", int capacity = 7)
      : board(Spots(free.size(), covered.size()), false),
        play(board, Kinds(free + covered, covered.size()), capacity) {
    play.Refresh();
  }
  static std::vector<Spot> Spots(std::size_t f, std::size_t c) {
    std::vector<Spot> s;
    // Six places to a row, 2 apart so that neighbours touch without covering: k = 7 gives x = -3,
    // y = 2. A lid takes the same k as its covered tile, one layer up, and so covers that tile
    // alone.
    auto at = [](int k, int layer) { return Spot{(k % 6) * 2 - 5, 4 - (k / 6) * 2, layer}; };
    for (std::size_t i = 0; i < f + c; ++i) s.push_back(at(static_cast<int>(i), 0));
    for (std::size_t i = 0; i < c; ++i) s.push_back(at(static_cast<int>(f + i), 1));
    return s;
  }
  static std::vector<int> Kinds(const std::string& letters, std::size_t lids) {
    std::vector<int> k;
    for (char l : letters) k.push_back(l - 'A');
    // Lid kinds start at 40, above Z at 25, so a lid never makes a pair with a lettered tile or
    // another lid.
    for (std::size_t i = 0; i < lids; ++i) k.push_back(40 + static_cast<int>(i));
    return k;
  }
  std::string Tray() const {
    std::string s;
    for (int t : play.tray()) s += static_cast<char>('A' + play.kind(t));
    return s;
  }
  void TakeAll(const std::vector<int>& tiles) {
    for (int t : tiles) play.Take(t), play.Refresh();
  }
};

TEST(PlayTray, PlacesATileAfterItsKindOrAtTheEndAndTakesTriplesOut) {
  struct Case {
    const char* before;
    const char* after;
    int slot, tripleAt;
  };
  // Tiles 0.. carry `before` and are taken in order; tile 9 (kind B) comes last.
  const Case cases[] = {
      {"", "B", 0, -1},
      {"AC", "ACB", 2, -1},
      {"B", "BB", 1, -1},
      {"ABC", "ABBC", 2, -1},
      {"ABBC", "AC", 3, 1},
      {"BBACDE", "ACDE", 2, 0},
      {"ACDEFB", "ACDEFBB", 6, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("tray before: ") + c.before);
    // The filler letters run from P on, no two alike and none used in before, so tile 9 is the
    // only one left that can join a kind in the tray.
    std::string kinds = c.before;
    while (kinds.size() < 12) kinds += static_cast<char>('P' + kinds.size());
    kinds[9] = 'B';
    Fixture f(kinds);
    for (int t = 0; t < static_cast<int>(std::string(c.before).size()); ++t) f.play.Take(t);
    // The slot is where the tile lands before a triple leaves: for ABBC the new B goes to 3, then
    // slots 1 to 3 are taken out and AC stays.
    const TrayMove move = f.play.Take(9);
    EXPECT_EQ(f.Tray(), c.after);
    EXPECT_EQ(move.slot, c.slot);
    EXPECT_EQ(move.tripleAt, c.tripleAt);
    EXPECT_EQ(f.play.state(9), c.tripleAt < 0 ? TileState::InTray : TileState::Removed);
    EXPECT_EQ(f.play.triplesMatched(), c.tripleAt < 0 ? 0 : 1);
  }
}

TEST(PlayTray, ATripleLeavesNothingOfItToUndo) {
  Fixture f("AXAA");
  f.TakeAll({0, 1, 2});
  // The list keeps the order of taking, while the tray reads AAX. The third A takes 0, 2 and 3 out
  // of play, leaving only tile 1 to undo.
  EXPECT_EQ(f.play.undoList(), (std::vector<int>{0, 1, 2}));
  f.play.Take(3);
  EXPECT_EQ(f.play.undoList(), std::vector<int>{1});
  EXPECT_EQ(f.play.UndoChoice(), 1);
}

TEST(PlayTray, TakingALidFreesTheTileUnderIt) {
  Fixture f("A", "B");  // tile 1 under lid 2
  EXPECT_EQ(f.play.state(1), TileState::Inactive);
  f.play.Take(2);
  EXPECT_EQ(f.play.state(1), TileState::Inactive) << "until the board is re-tested";
  f.play.Refresh();
  EXPECT_EQ(f.play.state(1), TileState::Active);
  EXPECT_EQ(f.play.state(2), TileState::InTray) << "a tile in the tray stays there";
}

TEST(PlayEnd, LostWhenTheTrayIsFullWonWhenEverythingIsGone) {
  struct Case {
    const char* kinds;
    int capacity;
    int taps;
    Outcome outcome;
  };
  // A triple leaves before the tray is judged full, so AAA wins with room for three and AAAB plays
  // on with B left; AABA is lost with its third A still on the board.
  const Case cases[] = {
      {"ABC", 3, 2, Outcome::Playing},  {"ABC", 3, 3, Outcome::Lost},  {"AAA", 3, 3, Outcome::Won},
      {"AAAB", 3, 3, Outcome::Playing}, {"AABA", 3, 3, Outcome::Lost}, {"", 3, 0, Outcome::Won},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kinds);
    Fixture f(c.kinds, "", c.capacity);
    for (int t = 0; t < c.taps; ++t) f.play.Take(t);
    EXPECT_EQ(f.play.Judge(), c.outcome);
  }
}

TEST(PlayHelps, UndoSendsTheNewestTileHomeAndCountsAHelp) {
  Fixture f("ABA");
  f.TakeAll({0, 1, 2});
  ASSERT_EQ(f.Tray(), "AAB");
  const int t = f.play.UndoChoice();
  // Tile 2 sits in the middle slot, so the choice goes by the order of taking and not by the end
  // of the tray.
  EXPECT_EQ(t, 2);
  f.play.SendHome(t);
  EXPECT_EQ(f.Tray(), "AB");
  EXPECT_EQ(f.play.state(2), TileState::Active);
  EXPECT_EQ(f.play.undoList(), (std::vector<int>{0, 1}));
  EXPECT_EQ(f.play.helpsUsed(), 1);
}

TEST(PlayHelps, ShuffleRedealsOnlyTheBoardAndNeedsTwoKinds) {
  Fixture one("AAAB");
  one.play.Take(3);
  EXPECT_FALSE(one.play.CanShuffle()) << "one kind left on the board";
  EXPECT_FALSE(Fixture("").play.CanShuffle());

  Fixture f("AABBCCD");
  f.TakeAll({6});
  ASSERT_TRUE(f.play.CanShuffle());
  Random::Seed(5);
  EXPECT_EQ(f.play.Shuffle(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(f.play.kind(6), 'D' - 'A') << "the tray keeps its kinds";
  // Sorted, because which tile gets which kind depends on the seed; only the kinds as a whole, two
  // each of A, B and C, must stay.
  std::vector<int> board(f.play.kinds().begin(), f.play.kinds().begin() + 6);
  std::sort(board.begin(), board.end());
  EXPECT_EQ(board, (std::vector<int>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(f.play.helpsUsed(), 1);
}

TEST(PlayHelps, QuickEraseIsOfferedWithNothingCoveredAndAtMostThreeInTheTray) {
  struct Case {
    const char* what;
    const char* free;
    const char* covered;
    std::vector<int> taps;
    QuickEraseOffer offer;
  };
  // A covered tile gives Unchanged, which neither offers nor withdraws. Covered D is tile 3 and
  // its lid tile 4, so taking 4 uncovers the board with only two in the tray.
  const Case cases[] = {
      {"nothing covered", "ABCDE", "", {0, 1, 2}, QuickEraseOffer::Offer},
      {"four in the tray", "ABCDE", "", {0, 1, 2, 3}, QuickEraseOffer::Withdraw},
      {"a covered tile", "ABC", "D", {0}, QuickEraseOffer::Unchanged},
      {"its lid taken", "ABC", "D", {0, 4}, QuickEraseOffer::Offer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.free, c.covered);
    f.TakeAll(c.taps);
    EXPECT_EQ(f.play.QuickEraseState(), c.offer);
  }
}

TEST(PlayHelps, QuickEraseTakesEveryTileInPlayAndCountsEveryTriple) {
  Fixture f("ABAB", "C");  // six tiles with the lid
  f.TakeAll({0, 1});
  EXPECT_EQ(f.play.QuickErase(), 6) << "the tray's tiles and a covered one count too";
  EXPECT_TRUE(f.play.tray().empty());
  // Six tiles count as two triples by their number alone: no kind here has three.
  EXPECT_EQ(f.play.triplesMatched(), 2);
  EXPECT_EQ(f.play.Judge(), Outcome::Won);
}

TEST(PlayHelps, HintCompletesAKindOfTheTrayFreeTilesFirst) {
  struct Case {
    const char* what;
    const char* free;
    const char* covered;
    std::vector<int> tray;
    std::vector<int> takes;
    int sendHome = -1;
  };
  // A kind with one tile in the tray needs two takes, a pair needs one. Tiles are numbered free,
  // covered, lids: in AXYA with A covered, the free A is 3 and the covered one 4, and both join
  // tile 0.
  const Case cases[] = {
      {"one in the tray: two free of its kind", "AXAYA", "", {0}, {2, 4}},
      {"one free and one covered: the first two on the board", "AXYA", "A", {0}, {3, 4}},
      {"no pair: only slot 0's kind, even under cover", "ABXBBY", "AA", {0, 1}, {6, 7}},
      {"a pair: a free one of its kind", "AABXABB", "A", {0, 1, 2}, {4}},
      {"a pair without a free one: the covered one", "AABXBBY", "A", {0, 1, 2}, {7}},
      {"the tile after the pair is no single", "AABBBX", "A", {0, 1, 2}, {6}},
      {"a single before the pair: two free of it", "BAACBBX", "A", {0, 1, 2, 3}, {4, 5}},
      {"two pairs: a free one of the first", "AABBXBA", "", {0, 1, 2, 3}, {6}},
      {"two pairs: else of the second", "AABBXBY", "A", {0, 1, 2, 3}, {5}},
      {"two pairs, none free: the first's on the board", "AABBXYZ", "BA", {0, 1, 2, 3}, {8}},
      {"four singles: still slot 0's kind", "ABCDAA", "", {0, 1, 2, 3}, {4, 5}},
      {"five singles: the newest goes home", "ABCDEF", "", {0, 1, 2, 3, 4}, {}, 4},
      {"nothing of the kind anywhere", "ABC", "", {0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(c.free, c.covered);
    f.TakeAll(c.tray);
    // Hint only names the tiles; taking them or sending one home is left to the caller.
    const HintChoice h = f.play.Hint();
    EXPECT_EQ(h.takes, c.takes);
    EXPECT_EQ(h.sendHome, c.sendHome);
  }
  EXPECT_TRUE(Fixture("AAA").play.Hint().takes.empty()) << "an empty tray gets no hint";
}

TEST(Score, ScoreStarsAndProgressFollowTheThresholds) {
  EXPECT_EQ(PointsPerTriple(30), 150);
  EXPECT_EQ(PointsPerTriple(2), 0);
  EXPECT_EQ(FormulaScore(100, 20, 2), 1500 - 100 - 20 - 160);
  // Here 1500 - 1000 - 250 is just 250 and stays. Below that, as with 1500 - 1300 = 200, the score
  // is drawn from 250 to 499, hence the seed.
  EXPECT_EQ(PlayScore(FormulaScore(1000, 250, 0)), 250);
  Random::Seed(3);
  const int low = PlayScore(FormulaScore(1300, 0, 0));
  EXPECT_GE(low, 250);
  EXPECT_LT(low, 500);

  // A star is gained only past its limit: 1000 still gives two and 600 one, and a score of 0 keeps
  // one star.
  struct Case {
    int score, stars;
  };
  for (const Case c : {Case{1001, 3}, Case{1000, 2}, Case{601, 2}, Case{600, 1}, Case{0, 1}})
    EXPECT_EQ(Stars(c.score), c.stars) << c.score;

  // Stars grow evenly between 0, 250, 600 and 1000 points and stop at 3: 425 is 1 + 175 / 350 =
  // 1.5, and 800 is 2 + 200 / 400 = 2.5.
  struct Progress {
    int points;
    float stars;
  };
  // 10 triples worth 150 each, no helps, no time.
  for (const Progress p : {Progress{0, 0}, Progress{125, 0.5f}, Progress{250, 1},
                           Progress{425, 1.5f}, Progress{800, 2.5f}, Progress{1500, 3}})
    EXPECT_FLOAT_EQ(StarProgress(p.points, 1, 0, 0, 0), p.stars) << p.points;
  EXPECT_FLOAT_EQ(StarProgress(150, 10, 6, 20, 30), 2 + (1500 - 480 - 20 - 30 - 600) / 400.f);
}

}  // namespace
}  // namespace kelvo::game
