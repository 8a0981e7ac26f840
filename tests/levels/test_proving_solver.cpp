// The proving solver on small boards whose answers are known by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proving_solver.h"

namespace kelvo::levels {
namespace {

struct Tile {
  int col, row, layer;
  char kind;
};

struct Deal {
  game::Board board;
  std::vector<int> kinds;
  explicit Deal(const std::vector<Tile>& tiles) {
    std::vector<game::Spot> spots;
    for (const Tile& t : tiles) spots.push_back({t.col, t.row, t.layer}), kinds.push_back(t.kind);
    board = game::Board(spots, false);
  }
};

// One column, top tile first.
std::vector<Tile> Stack(const std::string& kinds) {
  std::vector<Tile> tiles;
  const int n = static_cast<int>(kinds.size());
  for (int i = 0; i < n; ++i) tiles.push_back({0, 0, n - 1 - i, kinds[i]});
  return tiles;
}

// Three lids A, B, C, each over two tiles of the other kinds: every kind's third tile lies
// under another kind's lid, so three kinds meet in the tray before the first triple.
const std::vector<Tile> kLids = {
    {0, 0, 1, 'A'}, {4, 0, 1, 'B'}, {8, 0, 1, 'C'}, {-1, 0, 0, 'B'}, {1, 0, 0, 'C'},
    {3, 0, 0, 'A'}, {5, 0, 0, 'C'}, {7, 0, 0, 'A'}, {9, 0, 0, 'B'},
};

TEST(ProvingSolver, ProvesSmallDeals) {
  struct Case {
    const char* what;
    std::vector<Tile> tiles;
    int capacity;
    long maxStates;
    Proof expected;
  };
  const std::vector<Case> cases = {
      {"a stack of whole triples", Stack("AAABBB"), 3, 1000, Proof::Winnable},
      {"lids with room for five", kLids, 7, 1000, Proof::Winnable},
      {"lids: the tray fills before any triple", kLids, 3, 1000, Proof::Lost},
      {"a kind's third tile lies under another kind", Stack("AABBBA"), 4, 1000, Proof::Lost},
      {"the same with room for the second kind", Stack("AABBBA"), 5, 1000, Proof::Winnable},
      {"kinds in turn down a stack", Stack("ABCDABCDABCD"), 7, 1000, Proof::Lost},
      {"a cap too small to decide", kLids, 7, 1, Proof::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Deal deal(c.tiles);
    const ProofResult r = ProveDeal(deal.board, deal.kinds, c.capacity, c.maxStates);
    EXPECT_EQ(ProofName(r.proof), std::string(ProofName(c.expected)));
    if (r.proof == Proof::Winnable) {
      EXPECT_TRUE(WinsInPlay(deal.board, deal.kinds, c.capacity, r.taps));
    } else {
      EXPECT_TRUE(r.taps.empty());
    }
  }
}

// The replay is the solver's check against the game, so it must refuse what the game refuses.
TEST(ProvingSolver, ReplayRefusesTapsTheGameRefuses) {
  const Deal lids(kLids);
  struct Case {
    const char* what;
    std::vector<int> taps;
    bool wins;
  };
  const std::vector<Case> cases = {
      {"a winning order", {0, 1, 3, 2, 7, 8, 5, 4, 6}, true},
      {"a covered tile", {3, 0, 1, 2, 7, 8, 5, 4, 6}, false},
      {"stops before the board is clear", {0, 1, 3, 2, 7}, false},
      {"a tile taken twice", {0, 0, 1, 3, 2, 7, 8, 5, 4, 6}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WinsInPlay(lids.board, lids.kinds, 7, c.taps), c.wins);
  }
}

}  // namespace
}  // namespace kelvo::levels
