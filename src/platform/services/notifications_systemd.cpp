/*
 * Turns each scheduled notification into a systemd user timer and a service that starts this
 * program with "--reminder" and the texts. The backend keeps its list on the calling thread and
 * posts unit file writes and systemctl calls to a worker, which runs them in posting order.
 * Without a user session it uses no units and rewrites a JSON list instead.
 */
#include "platform/services/notifications_systemd.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/log.h"
#include "platform/services/files.h"

extern char** environ;

namespace kelvo {
namespace fs = std::filesystem;
namespace {

// Returns the exit code, or -1 when the program cannot start, cannot be waited for or is ended by
// a signal, so callers need only compare with 0. No shell is involved: each element of args
// reaches the program as one argument.
int SpawnAndWait(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the call; the null added below ends
  // the list as posix_spawnp requires.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // A signal can interrupt the wait before the child has ended, so EINTR means wait again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return v && *v ? std::string(v) : fallback;
}

// Formats in UTC and says so in the text, so the timer does not depend on the machine's time zone:
// 86400 gives "1970-01-02 00:00:00 UTC".
std::string CalendarTime(std::int64_t utcSeconds) {
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

// Runs file work and systemctl calls in order, off the game thread: a systemctl call can take
// tens of milliseconds and the game schedules ten reminders at once.
class SerialWorker {
 public:
  SerialWorker() : thread_([this] { Loop(); }) {}
  ~SerialWorker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    // Waits for the queue to drain, so reminders posted just before shutdown are still installed;
    // the destructor can take as long as the remaining systemctl calls.
    thread_.join();
  }
  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and everything posted has run
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Runs with the mutex released, so Post() does not wait for a slow task.
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  // Declared last because the thread starts in the constructor and uses the mutex, condition and
  // queue at once.
  std::thread thread_;
};

class SystemdNotifications : public NotificationBackend {
 public:
  explicit SystemdNotifications(SystemdReminderOptions o) : o_(std::move(o)) {
    if (!o_.run) o_.run = SpawnAndWait;
    if (!o_.clock) o_.clock = SystemUtcSeconds;
    const std::string home = EnvOr("HOME", "/tmp");
    if (o_.unitDir.empty())
      o_.unitDir = EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/systemd/user";
    if (o_.runtimeDir.empty()) o_.runtimeDir = EnvOr("XDG_RUNTIME_DIR", "");
    if (o_.execPath.empty()) {
      std::error_code ec;
      o_.execPath = fs::read_symlink("/proc/self/exe", ec).string();
    }
    std::error_code ec;
    // Decided once, at construction. The path is where the user's systemd manager keeps its
    // private socket; an empty runtimeDir is ruled out first, since the path would then be
    // relative to the working directory.
    session_ =
        !o_.runtimeDir.empty() && fs::exists(fs::path(o_.runtimeDir) / "systemd/private", ec);
    if (!session_)
      Log("No systemd user session: reminders are kept in " + o_.fallbackFile +
          " and not shown while the game is closed");
  }

  void Initialize(const std::vector<NotificationChannel>&) override {}
  bool Available() const override { return true; }
  std::int64_t Now() const override { return o_.clock(); }
  std::vector<PendingNotification> Scheduled() const override { return scheduled_; }

  void CancelAllScheduled() override {
    scheduled_.clear();
    // Numbering restarts, so new reminders reuse old unit names. That works because the removal is
    // posted before any later install and the worker keeps the order.
    next_ = 1;
    if (!session_) {
      WriteFallback();
      return;
    }
    worker_.Post([this] { RemoveOwnUnits(); });
  }

  void Schedule(const PendingNotification& pending) override {
    scheduled_.push_back(pending);
    if (!session_) {
      WriteFallback();
      return;
    }
    // The name is fixed here and the task gets copies, so the worker does not touch next_ or
    // scheduled_, which have no lock.
    const std::string name = o_.unitPrefix + "-" + std::to_string(next_++);
    worker_.Post([this, name, pending] { InstallUnits(name, pending); });
  }

 private:
  bool IsOwnUnit(const fs::path& file) const {
    const std::string n = file.filename().string();
    const std::string ext = file.extension().string();
    // The hyphen is part of the match: with the prefix "app", "app-3.timer" is ours but
    // "apple.timer" is not.
    return n.rfind(o_.unitPrefix + "-", 0) == 0 && (ext == ".timer" || ext == ".service");
  }

  void RemoveOwnUnits() {
    std::error_code ec;
    std::vector<std::string> timers;
    for (const auto& entry : fs::directory_iterator(o_.unitDir, ec))
      if (IsOwnUnit(entry.path()) && entry.path().extension() == ".timer")
        timers.push_back(entry.path().filename().string());
    // Timers are stopped while their unit files still exist, since disabling needs them. One
    // command takes all the names, sparing a process per reminder.
    if (!timers.empty()) {
      std::vector<std::string> cmd{"systemctl", "--user", "disable", "--now"};
      cmd.insert(cmd.end(), timers.begin(), timers.end());
      if (o_.run(cmd) != 0) LogWarning("systemctl could not stop the old reminders");
    }
    // The wants folder holds the links that enabling made; clearing it too covers a disable that
    // failed.
    for (const fs::path& dir : {fs::path(o_.unitDir), fs::path(o_.unitDir) / "timers.target.wants"})
      for (const auto& entry : fs::directory_iterator(dir, ec))
        if (IsOwnUnit(entry.path())) fs::remove(entry.path(), ec);
    // Makes the manager forget the units whose files were just deleted.
    if (!timers.empty()) o_.run({"systemctl", "--user", "daemon-reload"});
  }

  void InstallUnits(const std::string& name, const PendingNotification& p) {
    const LocalNotification& n = p.notification;
    std::string timer = "[Unit]\nDescription=Kelvo reminder\n\n[Timer]\nOnCalendar=" +
                        CalendarTime(n.deliveryTime) + "\nAccuracySec=1min\n";
    if (p.reschedule) timer += "Persistent=true\n";
    timer += "\n[Install]\nWantedBy=timers.target\n";
    std::string exec = QuoteSystemdArgument(o_.execPath);
    for (const std::string& arg : {std::string("--reminder"), n.title, n.body, o_.iconName})
      exec.append(" ").append(QuoteSystemdArgument(arg));
    // Names no timer: a timer without a Unit= line starts the service of the same name, so both
    // files must share it.
    const std::string service =
        "[Unit]\nDescription=Kelvo reminder\n\n[Service]\nType=exec\nExecStart=" + exec + "\n";
    std::error_code ec;
    fs::create_directories(o_.unitDir, ec);
    const fs::path dir(o_.unitDir);
    Result<void> a = WriteFileAtomic(dir / (name + ".service"), service);
    Result<void> b = WriteFileAtomic(dir / (name + ".timer"), timer);
    // The timer is enabled only when both files were written, so it cannot fire without its
    // service.
    if (!a || !b) {
      LogWarning("Cannot write a reminder: " + (a ? b.Error() : a.Error()));
      return;
    }
    // Enabling also makes the manager reload its unit files, so no separate daemon-reload is
    // needed; --now arms the timer in this session as well.
    if (o_.run({"systemctl", "--user", "enable", "--now", name + ".timer"}) != 0)
      LogWarning("systemctl could not start the reminder " + name);
  }

  // Writes the whole list each time, so after a cancel the file holds an empty array. An empty
  // fallbackFile turns this off.
  void WriteFallback() {
    if (o_.fallbackFile.empty()) return;
    nlohmann::json list = nlohmann::json::array();
    for (const PendingNotification& p : scheduled_)
      list.push_back({{"title", p.notification.title},
                      {"body", p.notification.body},
                      {"deliveryTime", p.notification.deliveryTime},
                      {"reschedule", p.reschedule}});
    Result<void> r = WriteFileAtomic(o_.fallbackFile, list.dump(1));
    if (!r) LogWarning("Cannot keep the reminders: " + r.Error());
  }

  SystemdReminderOptions o_;
  bool session_ = false;
  int next_ = 1;
  std::vector<PendingNotification> scheduled_;
  SerialWorker worker_;  // last: its thread stops before the members it uses go
};

}  // namespace

// Makes text one literal word of an ExecStart line. Quotes and backslashes are escaped, % and $
// are doubled because systemd expands them, and line breaks become spaces because one would end
// the setting. For example, 50% "off" becomes "50%% \"off\"".
std::string QuoteSystemdArgument(const std::string& argument) {
  std::string out = "\"";
  for (char c : argument) {
    switch (c) {
      case '"':
      case '\\':
        out += '\\';
        out += c;
        break;
      case '%':
        out += "%%";
        break;
      case '$':
        out += "$$";
        break;
      case '\n':
      case '\r':
        out += ' ';
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

void StartThisProgramAgain() {
  char* argv[] = {const_cast<char*>("kelvo"), nullptr};
  // On success this does not return and no destructors run; the warning is reached only on
  // failure. The new run gets none of the current command-line arguments.
  execv("/proc/self/exe", argv);
  LogWarning("Cannot start the game again");
}

std::unique_ptr<NotificationBackend> MakeSystemdNotifications(SystemdReminderOptions options) {
  return std::make_unique<SystemdNotifications>(std::move(options));
}

}  // namespace kelvo
