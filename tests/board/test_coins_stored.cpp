// Every change of the coin balance reaches the disk at once: a purchase, a reward or a triple
// survives the app being killed right after it, and no change runs past the balance's range.
#include <climits>
#include <functional>
#include <vector>

#include "board_fixture.h"
#include "state/save_records.h"

namespace kelvo::testing {
namespace {

class CoinsStoredTest : public BoardTest {
 protected:
  // What a start after `kill -9` would read.
  int CoinsOnDisk() {
    auto prefs = Prefs::ReadFrom(dataDir / "prefs.json");
    EXPECT_TRUE(prefs) << prefs.Error();
    return prefs ? prefs->GetInt("coins", -1) : -1;
  }
};

TEST_F(CoinsStoredTest, EveryChangeOfTheBalanceIsOnDiskAtOnce) {
  struct Case {
    const char* name;
    int coins;
    std::function<void()> act;
    int after;
  };
  const auto lose = [this] {
    Kinds("ABCDEFGHI");
    for (int i = 0; i < 7; ++i) Tap(i);
  };
  const Case cases[] = {
      {"triple", 100, [this] { Tap(0), Tap(1), Tap(2); }, 101},
      {"shuffle bought", 100, [this] { level().ShuffleItems(); }, 50},
      {"undo bought", 100, [this] { Tap(3), level().UndoChange(); }, 50},
      {"hint bought", 100, [this] { Tap(0), level().GiveHint(); }, 51},
      {"ad reward", 100,
       [this] {
         hub().adFor = AdFor::Help;
         engine.Service<AdsManager>()->RewardUser();
       },
       150},
      {"extra chance bought", 100,
       [this, lose] {
         lose();
         level().TryAgain();
       },
       30},
      {"skip bought", 100, [this] { level().SkipLevel(); }, 0},
      {"quick erase", 100,
       [this] {
         Kinds("ABABABCCCDDD");
         Tap(0), Tap(1);
         level().QuickDeactivate();
       },
       112},
      // At the cap a triple pays nothing more, instead of overflowing.
      {"triple at the cap", 999999999, [this] { Tap(0), Tap(1), Tap(2); }, 999999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(Row(12));
    Kinds("AAABBBCCCDDD");
    Wallet(c.coins, 0);
    ASSERT_TRUE(Prefs::Instance().Save());
    c.act();
    EXPECT_EQ(progress().coins, c.after);
    EXPECT_EQ(CoinsOnDisk(), c.after);
  }
}

// Inside a frame the changes wait for its end and are written once: a triple's coin and the
// quick erase's coins cost one save, and the file holds both when the frame is over.
TEST_F(CoinsStoredTest, TheChangesOfOneFrameAreOneWriteAtItsEnd) {
  Load(Row(12));
  Kinds("AAABBBCCCDDD");
  Wallet(100, 0);
  progress().FlushCoins();
  int writes = 0;
  SetWriteFault([&](const std::filesystem::path& p) {
    writes += p.filename() == "prefs.json";
    return 0;
  });
  int onDiskInFrame = -1, writesInFrame = -1;
  level().NextFrame([&] {
    progress().AddCoins(1);
    progress().AddCoins(5);
    onDiskInFrame = CoinsOnDisk();
    writesInFrame = writes;
  });
  engine.Step();
  SetWriteFault({});
  EXPECT_EQ(writesInFrame, 0);
  EXPECT_EQ(onDiskInFrame, 100);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(CoinsOnDisk(), 106);
}

// The total that goes to the leaderboard stays the sum of the best scores, however large a
// stored one claimed to be.
TEST_F(CoinsStoredTest, AWinAddsToATotalThatCannotOverflow) {
  std::filesystem::create_directories(dataDir);
  ASSERT_TRUE(WriteFileAtomic(dataDir / "sd.save", ScoresData{{0, INT_MAX, 0}}.Encode()));
  Load(std::vector<LevelLayout>(3, Row(3)));
  EXPECT_EQ(progress().totalScore, 1500) << "read as the best a play can score";
  Kinds("AAA");
  for (int t = 0; t < 3; ++t) Tap(t);
  ASSERT_FALSE(level().gamePlaying);
  EXPECT_GT(progress().scores[0], 0);
  EXPECT_EQ(progress().totalScore, progress().scores[0] + 1500);
}

}  // namespace
}  // namespace kelvo::testing
