// Retention reminders, only for a player who asked for them: a fresh series of ten at every
// start, counted from that start; none, and none left over, while the setting is off.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/services/notifications.h"
#include "state/game_manager.h"
#include "state/notification.h"
#include "state/parts.h"

namespace kelvo {
namespace {

// Runs the reminder components in a real engine against a recording backend whose clock reads the
// fixture's `now`. StartOnce builds an engine, steps it once and destroys it, while the installed
// backend stays, so reminders from one start are still there for the next to replace, remove or
// leave. Each test calls InstallClock before its first start and then reads the backend's list.
class ReminderTest : public ::testing::Test {
 protected:
  void InstallClock(bool available = true) {
    InstallNotificationBackend(MakeRecordingNotifications([this] { return now; }, available));
  }
  // One start of the component, as a scene that carries it would give, with the player's
  // reminder setting.
  void StartOnce(bool wanted = true) {
    Engine engine;
    // Set before the step below, so the notification component finds the player's choice when it
    // starts.
    SettingsOf(engine.CreateObject("GM").AddComponent<GameManager>()).reminders = wanted;
    GameObject& object = engine.CreateObject("Notifications");
    object.AddComponent<NotificationsManager>();
    object.AddComponent<Notification>();
    engine.Step();
  }
  std::int64_t now = 1'800'000'000;
};

TEST_F(ReminderTest, AStartSchedulesTheTenRemindersFromNow) {
  InstallClock();
  StartOnce();
  const std::vector<PendingNotification> scheduled = CurrentNotificationBackend().Scheduled();
  // Seconds after the start: 168000 is 46 hours 40 minutes, and the last, 10080000, is 116 days 16
  // hours.
  const std::vector<int> delays = {168000,  336000,  588000,  840000,  1260000,
                                   1680000, 2520000, 5040000, 7560000, 10080000};
  // An assertion rather than an expectation, because the loop indexes `scheduled` by the positions
  // in `delays`.
  ASSERT_EQ(scheduled.size(), delays.size());
  for (std::size_t i = 0; i < delays.size(); ++i) {
    const LocalNotification& n = scheduled[i].notification;
    EXPECT_EQ(n.deliveryTime, now + delays[i]) << i;
    EXPECT_EQ(n.title, "BORED!");
    EXPECT_EQ(n.body, "Play Kelvo and relax.");
    EXPECT_EQ(n.group, "reminder_channel");
    EXPECT_EQ(n.smallIcon, "icon_0");
    EXPECT_EQ(n.largeIcon, "icon_1");
    EXPECT_FALSE(n.badgeNumber.has_value());
    EXPECT_TRUE(scheduled[i].reschedule);
  }
}

TEST_F(ReminderTest, ASecondStartReplacesTheSeries) {
  InstallClock();
  StartOnce();
  now += 3600;
  StartOnce();
  const std::vector<PendingNotification> scheduled = CurrentNotificationBackend().Scheduled();
  // Twenty entries would mean the second start had added to the first series; a front entry 3600
  // seconds too early would mean it had kept the old one.
  ASSERT_EQ(scheduled.size(), 10u);
  EXPECT_EQ(scheduled.front().notification.deliveryTime, now + 168000);  // about 46.7 hours
}

TEST_F(ReminderTest, NoNotificationsMeansNothingScheduledAndNoError) {
  InstallClock(/*available=*/false);
  StartOnce();
  EXPECT_TRUE(CurrentNotificationBackend().Scheduled().empty());
}

TEST_F(ReminderTest, WithTheSettingOffAStartSchedulesNoneAndRemovesEarlierOnes) {
  InstallClock();
  StartOnce(/*wanted=*/true);
  // The first start leaves ten entries, so an empty list shows removal and not just that nothing
  // was added.
  StartOnce(/*wanted=*/false);
  EXPECT_TRUE(CurrentNotificationBackend().Scheduled().empty());
}

TEST_F(ReminderTest, TheSwitchSchedulesAndRemovesWhileTheGameRuns) {
  InstallClock();
  Engine engine;
  GameManager& gm = engine.CreateObject("GM").AddComponent<GameManager>();
  GameObject& object = engine.CreateObject("Notifications");
  object.AddComponent<NotificationsManager>();
  object.AddComponent<Notification>();
  engine.Step();
  EXPECT_TRUE(CurrentNotificationBackend().Scheduled().empty()) << "off until turned on";
  // Moves the clock so that a series counted from the switch differs from one counted from the
  // start.
  now += 60;
  SettingsOf(gm).ChangeReminders();
  const std::vector<PendingNotification> on = CurrentNotificationBackend().Scheduled();
  ASSERT_EQ(on.size(), 10u);
  EXPECT_EQ(on.front().notification.deliveryTime, now + 168000);
  SettingsOf(gm).ChangeReminders();
  EXPECT_TRUE(CurrentNotificationBackend().Scheduled().empty());
}

TEST_F(ReminderTest, AStartWithoutTheManagerLeavesEarlierRemindersAlone) {
  InstallClock();
  StartOnce();
  Engine engine;
  // This engine has neither a GameManager nor a NotificationsManager; the ten entries are those of
  // the first start.
  engine.CreateObject("Lonely").AddComponent<Notification>();
  engine.Step();
  EXPECT_EQ(CurrentNotificationBackend().Scheduled().size(), 10u);
}

}  // namespace
}  // namespace kelvo
