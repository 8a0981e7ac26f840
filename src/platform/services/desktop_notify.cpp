// The --reminder mode's notification, through libnotify on the session bus.
#include <libnotify/notify.h>

#include "platform/core/log.h"
#include "platform/services/notifications_systemd.h"

namespace kelvo {
namespace {

// The callbacks below reach this through their user-data pointer. It lives on the stack of
// ShowReminderNotification, which waits in the main loop while they do their work.
struct Wait {
  GMainLoop* loop = nullptr;
  bool activated = false;
  guint timer = 0;
};

void OnAction(NotifyNotification*, char*, gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  wait->activated = true;
  g_main_loop_quit(wait->loop);
}

void OnClosed(NotifyNotification*, gpointer data) {
  g_main_loop_quit(static_cast<Wait*>(data)->loop);
}

gboolean OnTimeout(gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  // Returning G_SOURCE_REMOVE destroys the source, so its id is cleared here; otherwise the
  // cleanup after the loop would call g_source_remove on an id that is gone.
  wait->timer = 0;
  g_main_loop_quit(wait->loop);
  return G_SOURCE_REMOVE;
}

}  // namespace

int ShowReminderNotification(const std::string& title, const std::string& body,
                             const std::string& icon, int timeoutSeconds,
                             const std::function<void()>& launch) {
  if (!notify_init("Kelvo")) {
    LogWarning("Reminder: no notification service");
    return 1;
  }
  NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), icon.c_str());
  Wait wait{g_main_loop_new(nullptr, FALSE)};
  notify_notification_set_app_name(n, "Kelvo");
  // "default" is the key notification servers use for a click on the notification itself; "play"
  // is a button. Both end in OnAction.
  notify_notification_add_action(n, "default", "Play", OnAction, &wait, nullptr);
  notify_notification_add_action(n, "play", "Play", OnAction, &wait, nullptr);
  g_signal_connect(n, "closed", G_CALLBACK(OnClosed), &wait);
  GError* error = nullptr;
  int rc = 0;
  if (notify_notification_show(n, &error)) {
    wait.timer = g_timeout_add_seconds(static_cast<guint>(timeoutSeconds), OnTimeout, &wait);
    g_main_loop_run(wait.loop);
    if (wait.timer) g_source_remove(wait.timer);
  } else {
    LogWarning(std::string("Reminder not shown: ") + (error ? error->message : "unknown error"));
    rc = 1;
  }
  if (error) g_error_free(error);
  g_object_unref(n);
  g_main_loop_unref(wait.loop);
  notify_uninit();
  // Runs only after the notification and the loop are released. A timeout or a plain close leaves
  // `activated` false, so the result is 0 without a launch.
  if (rc == 0 && wait.activated && launch) launch();
  return rc;
}

}  // namespace kelvo
