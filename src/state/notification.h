#pragma once
// Retention reminders, for a player who turned them on: at every start (and when the setting
// changes) the earlier series is cancelled and, with the setting on, ten reminders are
// scheduled from now, so a player who keeps coming back never sees one.
#include <array>
#include <optional>
#include <string>

#include "platform/core/engine.h"
#include "platform/services/notifications.h"

namespace kelvo {

class Notification : public Component {
 public:
  static constexpr const char* ReminderChannelId = "reminder_channel";
  static constexpr const char* retentionIconName = "icon_0";
  static constexpr const char* retentionLargeIconName = "icon_1";
  static constexpr const char* reminderTitle = "BORED!";
  static constexpr const char* reminderBody = "Play Kelvo and relax.";
  static constexpr std::array<int, 10> reminderDelays = {
      168000, 336000, 588000, 840000, 1260000, 1680000, 2520000, 5040000, 7560000, 10080000};

  NotificationsManager* manager = nullptr;

  void OnDestroy() override;
  void Start() override;
  // Cancels what is scheduled and, when the player wants reminders, schedules the series.
  void Reschedule();
  void SendNotification(const std::string& title, const std::string& body,
                        std::int64_t deliveryTime, std::optional<int> badgeNumber, bool reschedule,
                        const std::string& channelId, const std::string& smallIcon,
                        const std::string& largeIcon);
  void RetentionReminder(int seconds);
  void ScheduleCurrentNotifications();

 private:
  EventSubscription switchToken_;
};

}  // namespace kelvo
