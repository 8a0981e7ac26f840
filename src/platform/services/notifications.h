#pragma once
// Local notifications scheduled for later, which must reach a player who has closed the
// game. The manager is a component the game places on a scene object; what it schedules goes
// to the installed backend: a recording one (headless runs, tests, the bot) or the desktop's
// (systemd user timers that show a freedesktop notification).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace kelvo {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
};

struct LocalNotification {
  std::string title;
  std::string body;
  std::string group;
  std::string smallIcon;
  std::string largeIcon;
  std::int64_t deliveryTime = 0;  // seconds since the Unix epoch, UTC
  std::optional<int> badgeNumber;
};

struct PendingNotification {
  LocalNotification notification;
  // Delivered at the next chance when its time passed while nothing could show it.
  bool reschedule = false;
};

class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
  virtual void CancelAllScheduled() = 0;
  // False when notifications are unavailable on this machine.
  virtual bool Available() const = 0;
  virtual void Schedule(const PendingNotification& pending) = 0;
  virtual std::vector<PendingNotification> Scheduled() const = 0;
  // The clock schedules are counted from (UTC seconds); tests inject their own.
  virtual std::int64_t Now() const = 0;
};

using NotificationClock = std::function<std::int64_t()>;
std::int64_t SystemUtcSeconds();

// Keeps the schedule in memory.
std::unique_ptr<NotificationBackend> MakeRecordingNotifications(NotificationClock clock = {},
                                                                bool available = true);

// The backend the managers use; a recording one until another is installed.
NotificationBackend& CurrentNotificationBackend();
void InstallNotificationBackend(std::unique_ptr<NotificationBackend> backend);

// The notifications manager as the game sees it.
class NotificationsManager : public Component {
 public:
  void Initialize(const std::vector<NotificationChannel>& channels);
  void CancelAllScheduledNotifications();
  // A blank notification, or none when notifications are unavailable.
  std::optional<LocalNotification> CreateNotification() const;
  PendingNotification ScheduleNotification(const LocalNotification& notification, bool reschedule);
  std::int64_t Now() const;
};

}  // namespace kelvo
