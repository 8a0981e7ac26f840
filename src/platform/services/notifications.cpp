/*
 * Routes the manager's calls to a single process-wide backend and supplies the in-memory one used
 * by default. The manager holds no state of its own: each call looks up the current backend, so
 * installing another takes effect at the next call.
 */
#include "platform/services/notifications.h"

#include <chrono>

namespace kelvo {
namespace {

class RecordingNotifications : public NotificationBackend {
 public:
  // An empty clock falls back to the system time, so Now() can call clock_ without a check.
  RecordingNotifications(NotificationClock clock, bool available)
      : clock_(clock ? std::move(clock) : NotificationClock(SystemUtcSeconds)),
        available_(available) {}

  void Initialize(const std::vector<NotificationChannel>& channels) override {
    channels_ = channels;
  }
  void CancelAllScheduled() override { scheduled_.clear(); }
  bool Available() const override { return available_; }
  void Schedule(const PendingNotification& pending) override { scheduled_.push_back(pending); }
  std::vector<PendingNotification> Scheduled() const override { return scheduled_; }
  std::int64_t Now() const override { return clock_(); }

 private:
  NotificationClock clock_;
  bool available_;
  std::vector<NotificationChannel> channels_;
  std::vector<PendingNotification> scheduled_;
};

// The static inside a function is built on first use, so it works whatever order other static
// objects are initialised in.
std::unique_ptr<NotificationBackend>& Installed() {
  static std::unique_ptr<NotificationBackend> backend;
  return backend;
}

}  // namespace

std::int64_t SystemUtcSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<NotificationBackend> MakeRecordingNotifications(NotificationClock clock,
                                                                bool available) {
  return std::make_unique<RecordingNotifications>(std::move(clock), available);
}

NotificationBackend& CurrentNotificationBackend() {
  // Created on demand, so installing null does not leave the managers without a backend: the next
  // call makes a fresh recording one.
  if (!Installed()) Installed() = MakeRecordingNotifications();
  return *Installed();
}

void InstallNotificationBackend(std::unique_ptr<NotificationBackend> backend) {
  // The previous backend is destroyed here along with its in-memory schedule, so a reference from
  // CurrentNotificationBackend() must not be kept across an install.
  Installed() = std::move(backend);
}

void NotificationsManager::Initialize(const std::vector<NotificationChannel>& channels) {
  CurrentNotificationBackend().Initialize(channels);
}

void NotificationsManager::CancelAllScheduledNotifications() {
  CurrentNotificationBackend().CancelAllScheduled();
}

std::optional<LocalNotification> NotificationsManager::CreateNotification() const {
  if (!CurrentNotificationBackend().Available()) return std::nullopt;
  return LocalNotification{};
}

PendingNotification NotificationsManager::ScheduleNotification(
    const LocalNotification& notification, bool reschedule) {
  // The caller gets its own copy; changing it afterwards does not alter what was scheduled.
  PendingNotification pending{notification, reschedule};
  CurrentNotificationBackend().Schedule(pending);
  return pending;
}

std::int64_t NotificationsManager::Now() const {
  return CurrentNotificationBackend().Now();
}

}  // namespace kelvo
