/*
 * Keeps the local reminders in step with the player's setting. Start subscribes to setting
 * switches and reschedules once, and a later switch of Reminders takes the same path. Each pass
 * cancels first and then queues one notification per entry of reminderDelays.
 */
#include "state/notification.h"

#include <exception>

#include "platform/core/log.h"
#include "state/game_events.h"
#include "state/player_settings.h"

namespace kelvo {

void Notification::OnDestroy() {
  // The handler captures this, so it must not outlive the component.
  switchToken_.Reset();
  engine().Withdraw(this);
}

void Notification::Start() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    switchToken_ = gameEvents->SettingSwitched.Subscribe([this](ButtonType b) {
      if (b == ButtonType::Reminders) Reschedule();
    });
  Reschedule();
}

void Notification::Reschedule() {
  // Only a player who asked for reminders gets them; otherwise what an earlier start
  // scheduled goes too.
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  // Without a PlayerSettings service this is false, so the pass only cancels.
  const bool wanted = settings && settings->reminders;
  // Any failure leaves the reminders already scheduled alone and never reaches the player.
  try {
    manager = gameObject().GetComponent<NotificationsManager>();
    if (!manager) return;
    manager->Initialize({{ReminderChannelId, "Reminders", "Reminders"}});
    // Without this, every start would add another ten reminders to those still waiting.
    manager->CancelAllScheduledNotifications();
    if (wanted) ScheduleCurrentNotifications();
  } catch (const std::exception& e) {
    LogWarning(std::string("Reminders not scheduled: ") + e.what());
  }
}

// Uses manager unchecked, so a Reschedule that found one must have run before.
void Notification::SendNotification(const std::string& title, const std::string& body,
                                    std::int64_t deliveryTime, std::optional<int> badgeNumber,
                                    bool reschedule, const std::string& channelId,
                                    const std::string& smallIcon, const std::string& largeIcon) {
  std::optional<LocalNotification> n = manager->CreateNotification();
  // A refused notification skips this one reminder, and the series goes on.
  if (!n) return;
  n->title = title;
  n->body = body;
  n->group = channelId.empty() ? ReminderChannelId : channelId;
  n->deliveryTime = deliveryTime;
  n->smallIcon = smallIcon;
  n->largeIcon = largeIcon;
  if (badgeNumber) n->badgeNumber = badgeNumber;
  manager->ScheduleNotification(*n, reschedule);
}

void Notification::RetentionReminder(int seconds) {
  // The delay counts from now: the first entry, 168000 seconds, falls 46 hours 40 minutes later.
  SendNotification(reminderTitle, reminderBody, manager->Now() + seconds, std::nullopt, true,
                   ReminderChannelId, retentionIconName, retentionLargeIconName);
}

void Notification::ScheduleCurrentNotifications() {
  for (int delay : reminderDelays) RetentionReminder(delay);
}

}  // namespace kelvo
