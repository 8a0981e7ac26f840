// Subscriptions take their handler off the event when they end, whichever way they end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "platform/core/event.h"

namespace kelvo {
namespace {

// Each handle that Subscribe returns ties one handler to an event, and these tests check when that
// tie breaks. A table runs ways of ending or moving a handle, each against a fresh event with a
// bystander handler, then raises once and compares who ran and who is left. The other tests cover
// handles that outlive their event and a handler that ends itself during a raise.
TEST(EventSubscriptionTest, EndingTheSubscriptionRemovesTheHandlerOnce) {
  struct Case {
    const char* what;
    // Runs once the handler is subscribed in `sub`; `other` is a second handler's subscription.
    std::function<void(Event<>&, std::optional<EventSubscription>& sub, EventSubscription& other)>
        act;
    bool heardAfter;  // the subscribed handler still runs on the next raise
    // Counts the bystander too: 1 means only it is left, 2 that the tested handler or its
    // replacement is still there.
    std::size_t handlersAfter;
  };
  const Case cases[] = {
      {"reset", [](Event<>&, auto& sub, auto&) { sub->Reset(); }, false, 1},
      {"reset twice", [](Event<>&, auto& sub, auto&) { sub->Reset(), sub->Reset(); }, false, 1},
      {"destroyed", [](Event<>&, auto& sub, auto&) { sub.reset(); }, false, 1},
      {"moved away, the old one destroyed",
       [](Event<>&, auto& sub, auto& other) {
         other = std::move(*sub);
         sub.reset();
       },
       true, 2},
      {"moved away, the new one reset",
       [](Event<>&, auto& sub, auto& other) {
         other = std::move(*sub);
         other.Reset();
       },
       false, 1},
      {"another moved over it", [](Event<>& ev, auto& sub, auto&) { *sub = ev.Subscribe([] {}); },
       false, 2},
      {"moved into itself",
       [](Event<>&, auto& sub, auto&) {
         // A move assignment that dropped its own handler before taking the other's would lose it
         // here.
         EventSubscription& self = *sub;
         *sub = std::move(self);
       },
       true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Event<> ev;
    int heard = 0, othersHeard = 0;
    EventSubscription other;
    std::optional<EventSubscription> sub = ev.Subscribe([&] { ++heard; });
    EventSubscription bystander = ev.Subscribe([&] { ++othersHeard; });
    c.act(ev, sub, other);
    ev.Raise();
    EXPECT_EQ(heard, c.heardAfter ? 1 : 0);
    EXPECT_EQ(othersHeard, 1) << "a subscription removes only its own handler";
    EXPECT_EQ(ev.Count(), c.handlersAfter) << "nothing left behind";
  }
}

TEST(EventSubscriptionTest, OutlivesItsEventQuietly) {
  // Declared outside the block to outlive the event; destroyedLater is never reset, so its
  // destructor meets the dead event.
  EventSubscription kept, destroyedLater;
  {
    auto ev = std::make_unique<Event<int>>();
    kept = ev->Subscribe([](int) {});
    destroyedLater = ev->Subscribe([](int) {});
    EXPECT_TRUE(kept.active());
  }
  EXPECT_FALSE(kept.active());
  kept.Reset();  // the event is gone: nothing to remove, nothing touched
}

TEST(EventSubscriptionTest, AHandlerEndingItsOwnSubscriptionRunsThatRaiseOnly) {
  Event<> ev;
  int heard = 0, after = 0;
  EventSubscription self;
  self = ev.Subscribe([&] {
    ++heard;
    // Removal happens while Raise is still calling handlers, and must not make it skip the next
    // one.
    self.Reset();
  });
  EventSubscription next = ev.Subscribe([&] { ++after; });
  ev.Raise();
  ev.Raise();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(after, 2) << "the handlers after it still run";
  EXPECT_FALSE(self.active());
  EXPECT_EQ(ev.Count(), 1u);
}

}  // namespace
}  // namespace kelvo
