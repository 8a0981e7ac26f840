// The panel stack: closes taking every listening panel of an id off, a panel closing panels
// while it leaves, and an empty stack.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/panel_stack.h"

namespace kelvo {
namespace {

// Stands in for a real panel: Leave() logs the name first and runs onLeave after it, so a close
// made from the hook cannot log another panel ahead of this one.
struct FakePanel : PanelStack<int>::Entry {
  int id;
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onLeave;

  FakePanel(int i, std::string n, std::vector<std::string>& l)
      : id(i), name(std::move(n)), log(&l) {}
  int PanelId() const override { return id; }
  void Leave() override {
    log->push_back(name);
    if (onLeave) onLeave();
  }
};

class PanelStackTest : public ::testing::Test {
 protected:
  std::vector<int> ids;
  // Built on the vector above, which it changes in place, so ids has to be declared first and
  // tests can read the order straight from it.
  PanelStack<int> stack{ids};
  std::vector<std::string> left;
};

TEST_F(PanelStackTest, ACloseTakesOffEveryListeningPanelOfItsIdOnly) {
  FakePanel a(1, "a", left), b(2, "b", left), c(1, "c", left), quiet(1, "quiet", left);
  // With the push below, ids is 1, 2, 1, 1, 3. Two panels of id 1 still listen at the close, so
  // two entries of that id go, counted from the bottom, which leaves 2, 1, 3.
  for (FakePanel* p : {&a, &b, &c, &quiet}) stack.Show(*p);
  stack.StopListening(quiet);  // hidden without a close: its id stays
  stack.Push(3);               // a panel that closes itself
  stack.Close(1);
  EXPECT_EQ(left, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(ids, (std::vector{2, 1, 3})) << "the lowest entries of the id go";
  stack.Close(1);
  EXPECT_EQ(left.size(), 2u) << "a panel that stopped listening hears no close";
  stack.Close(3);
  EXPECT_EQ(stack.Top(), 3) << "nor does an id without a panel";
}

TEST_F(PanelStackTest, APanelClosingPanelsAsItLeavesWaitsForItsOwnCloseToEnd) {
  struct Case {
    const char* what;
    int closedInLeave;
    std::vector<std::string> left;
    std::vector<int> idsSeenInLeave, idsAfter;
  };
  // Both cases start from ids 2, 1, 1. The first 1 is already gone when a1 leaves, hence 2, 1 in
  // the hook; a nested close runs only after a2 has left too.
  const Case cases[] = {
      {"itself again", 1, {"a1", "a2"}, {2, 1}, {2}},
      {"the panel beneath", 2, {"a1", "a2", "b"}, {2, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ids.clear();
    left.clear();
    PanelStack<int> s{ids};
    FakePanel b(2, "b", left), a1(1, "a1", left), a2(1, "a2", left);
    std::vector<int> seen;
    a1.onLeave = [&] {
      s.Close(c.closedInLeave);
      seen = ids;  // the nested close has not run yet
    };
    for (FakePanel* p : {&b, &a1, &a2}) s.Show(*p);
    s.Close(1);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(seen, c.idsSeenInLeave);
    EXPECT_EQ(ids, c.idsAfter);
  }
}

TEST_F(PanelStackTest, AnEmptyStackHasNoTopAndTakesClosesAndRemovals) {
  EXPECT_FALSE(stack.Top());
  stack.Close(1);
  stack.Remove(1);
  EXPECT_TRUE(ids.empty());
  FakePanel a(1, "a", left);
  stack.Show(a);
  stack.Clear();  // a new scene's switcher
  EXPECT_FALSE(stack.Top());
  // Clear() empties ids but does not end the panel's listening, so the close still reaches it.
  stack.Close(1);
  EXPECT_EQ(left, (std::vector<std::string>{"a"})) << "a panel still shown still closes";
  EXPECT_TRUE(ids.empty());
}

}  // namespace
}  // namespace kelvo
