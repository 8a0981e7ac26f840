// Reminders on the desktop: systemd user timers (checked as files and systemctl calls), the
// schedule kept in a file without a user session, and the notification a due reminder's
// service shows, read by a stand-in notification server on a private session bus.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/notifications_systemd.h"

// Checks reminders from the unit files they are written to up to the notification a user would
// see. The fixture's tests give the backend temporary folders, a fixed clock and a run function
// that records commands, then read what it left once it is destroyed. The last two tests start a
// private bus with FakeNotificationServer, which answers on its own thread and keeps the texts it
// receives. One of them runs the game with the arguments read back from a service file, and the
// other calls ShowReminderNotification in this process.
extern char** environ;

namespace kelvo {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty text, so the searches in the tests then fail and
// no exception is thrown.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the delivery time, in seconds since 1970, differs between the reminders of these tests.
PendingNotification Reminder(std::int64_t at) {
  return {{"BORED!", "Play Kelvo and relax.", "reminder_channel", "icon_0", "icon_1", at, {}},
          true};
}

class SystemdRemindersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(KELVO_TEST_TMP) / ("reminders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "runtime/systemd");
    fs::create_directories(root / "units");
  }
  void TearDown() override { fs::remove_all(root); }
  SystemdReminderOptions Options(bool session) {
    // The file "systemd/private" in the runtime folder stands for a running user session. Without
    // it the backend must take the fallback, so a test without a session relies on SetUp having
    // cleared the tree.
    if (session) std::ofstream(root / "runtime/systemd/private") << "";
    SystemdReminderOptions o;
    o.unitDir = (root / "units").string();
    o.runtimeDir = (root / "runtime").string();
    o.fallbackFile = (root / "reminders.json").string();
    // The space in the path makes the quoting in ExecStart matter.
    o.execPath = "/opt/kelvo games/bin/kelvo";
    o.iconName = "com.kelvo.tiles";
    // Records each command in place of running it, and reports success. It writes to the fixture,
    // so the tests let the backend go before they read the commands.
    o.run = [this](const std::vector<std::string>& cmd) {
      commands.push_back(cmd);
      return 0;
    };
    // A fixed present keeps the result independent of the day the test runs; the reminders used
    // here lie after it.
    o.clock = [] { return std::int64_t{1'800'000'000}; };
    return o;
  }
  fs::path root;
  std::vector<std::vector<std::string>> commands;
};

TEST_F(SystemdRemindersTest, EachReminderIsAPersistentTimerThatRunsTheGamesReminderMode) {
  {
    auto backend = MakeSystemdNotifications(Options(true));
    // There is nothing to cancel yet, and this must cost no systemctl call: the test expects one
    // command in all, from Schedule.
    backend->CancelAllScheduled();
    backend->Schedule(Reminder(1'800'168'000));
  }  // the backend finishes its work before it goes
  const std::string timer = ReadText(root / "units/kelvo-reminder-1.timer");
  // The clock's 1800000000 is 2027-01-15 08:00 UTC. The reminder comes 168000 seconds later, which
  // is 1 day, 22 hours and 40 minutes.
  EXPECT_NE(timer.find("OnCalendar=2027-01-17 06:40:00 UTC\n"), std::string::npos) << timer;
  EXPECT_NE(timer.find("Persistent=true\n"), std::string::npos);
  EXPECT_NE(timer.find("WantedBy=timers.target\n"), std::string::npos);
  const std::string service = ReadText(root / "units/kelvo-reminder-1.service");
  EXPECT_NE(service.find("ExecStart=\"/opt/kelvo games/bin/kelvo\" \"--reminder\" \"BORED!\" "
                         "\"Play Kelvo and relax.\" \"com.kelvo.tiles\"\n"),
            std::string::npos)
      << service;
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], (std::vector<std::string>{"systemctl", "--user", "enable", "--now",
                                                   "kelvo-reminder-1.timer"}));
}

TEST_F(SystemdRemindersTest, CancelAllRemovesExactlyTheGamesOwnTimers) {
  // This backend never scheduled number 7, so it has to recognise the timer by its file name. The
  // two files after the pair must stay, although "kelvo-reminders.conf" nearly shares the prefix.
  std::ofstream(root / "units/kelvo-reminder-7.timer") << "[Timer]\n";
  std::ofstream(root / "units/kelvo-reminder-7.service") << "[Service]\n";
  std::ofstream(root / "units/backup.timer") << "[Timer]\n";
  std::ofstream(root / "units/kelvo-reminders.conf") << "x\n";
  // Enabling a timer that is wanted by timers.target makes a link like this one.
  fs::create_directories(root / "units/timers.target.wants");
  fs::create_symlink(root / "units/kelvo-reminder-7.timer",
                     root / "units/timers.target.wants/kelvo-reminder-7.timer");
  {
    auto backend = MakeSystemdNotifications(Options(true));
    backend->CancelAllScheduled();
  }
  EXPECT_FALSE(fs::exists(root / "units/kelvo-reminder-7.timer"));
  EXPECT_FALSE(fs::exists(root / "units/kelvo-reminder-7.service"));
  EXPECT_FALSE(fs::exists(root / "units/timers.target.wants/kelvo-reminder-7.timer"));
  EXPECT_TRUE(fs::exists(root / "units/backup.timer"));
  EXPECT_TRUE(fs::exists(root / "units/kelvo-reminders.conf"));
  ASSERT_EQ(commands.size(), 2u);
  // The timer is disabled by its unit name first, and the reload comes last, so that systemd
  // forgets units whose files are gone.
  EXPECT_EQ(commands[0], (std::vector<std::string>{"systemctl", "--user", "disable", "--now",
                                                   "kelvo-reminder-7.timer"}));
  EXPECT_EQ(commands[1], (std::vector<std::string>{"systemctl", "--user", "daemon-reload"}));
}

TEST_F(SystemdRemindersTest, WithoutAUserSessionTheScheduleIsKeptInTheDataFolder) {
  {
    auto backend = MakeSystemdNotifications(Options(false));
    backend->CancelAllScheduled();
    backend->Schedule(Reminder(1'800'168'000));
    backend->Schedule(Reminder(1'800'336'000));
  }
  EXPECT_TRUE(commands.empty());
  EXPECT_TRUE(fs::is_empty(root / "units"));
  const nlohmann::json kept = nlohmann::json::parse(ReadText(root / "reminders.json"));
  // The file holds an array in the order of scheduling, so index 1 is the second reminder.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1]["deliveryTime"], 1'800'336'000);
  EXPECT_EQ(kept[1]["title"], "BORED!");
}

// Quotes and backslashes get a backslash. Percent and dollar signs are doubled, because systemd
// would otherwise expand them as specifiers and variables. A line break becomes a space, since it
// would end the setting in the unit file.
TEST(SystemdQuoting, ArgumentsPassThroughUnchanged) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "\"plain\""},
      {"two words", "\"two words\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"back\\slash", "\"back\\\\slash\""},
      {"100% $HOME", "\"100%% $$HOME\""},
      {"line\nbreak", "\"line break\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(QuoteSystemdArgument(in), out) << in;
}

// A stand-in for the desktop's notification server on a private session bus.
class FakeNotificationServer {
 public:
  // Starts the bus, then the serving thread, and waits for both. Nothing is thrown when a step
  // fails; ready() just stays false, so a test must check it first.
  explicit FakeNotificationServer(bool activate) : activate_(activate) {
    const fs::path dir = fs::path(KELVO_TEST_TMP) / ("bus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    socket_ = dir / "bus";
    // Both tests run in one process and may share this path. A socket left by the first would end
    // the wait below before the new daemon listens.
    fs::remove(socket_);
    address_ = "unix:path=" + socket_.string();
    std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--address=" + address_};
    // The pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list ends with a null, as exec requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&daemon_, "dbus-daemon", nullptr, nullptr, argv.data(), environ) != 0) return;
    // Waits at most 200 times 10 milliseconds, or 2 seconds, for the daemon to create its socket.
    for (int i = 0; i < 200 && !fs::exists(socket_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    thread_ = std::thread([this] { Serve(); });
    for (int i = 0; i < 500 && !ready_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~FakeNotificationServer() {
    // The thread ends before the daemon does, so Serve can release its connection while the bus
    // still runs. The waitpid then reaps the child.
    if (loop_) g_main_loop_quit(loop_);
    if (thread_.joinable()) thread_.join();
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  // Filled on the serving thread by Notify, and read by the tests once the showing side has
  // finished.
  std::string summary, body, icon;
  std::vector<std::string> actions;

 private:
  // Static because GLib takes a plain function pointer. The object arrives through data, which is
  // the this pointer given at registration.
  static void OnCall(GDBusConnection* connection, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                     gpointer data) {
    auto* self = static_cast<FakeNotificationServer*>(data);
    const std::string m = method;
    if (m == "GetCapabilities") {
      // Announces actions, so that a client which asks first will offer one.
      const gchar* caps[] = {"actions", "body", nullptr};
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(^as)", const_cast<gchar**>(caps)));
    } else if (m == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", "fake", "kelvo", "1", "1.2"));
    } else if (m == "Notify") {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      GVariantIter* actions;
      GVariant* hints;
      gint32 timeout;
      // The & formats borrow their strings from params, which is why they are copied into members.
      // The iterator and the hints are owned here and released below.
      g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                    &actions, &hints, &timeout);
      self->summary = summary;
      self->body = body;
      self->icon = icon;
      const gchar* action;
      while (g_variant_iter_next(actions, "&s", &action)) self->actions.push_back(action);
      g_variant_iter_free(actions);
      g_variant_unref(hints);
      // The reply tells the client its id, 7, before the signals that carry the same id go out.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
      // Sent before the closing signal, because a client may stop listening once its notification
      // is closed.
      if (self->activate_)
        g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", 7u, "default"), nullptr);
      // Goes out in both modes, so that a client waiting for the end of its notification can
      // finish.
      g_dbus_connection_emit_signal(connection, nullptr, "/org/freedesktop/Notifications",
                                    "org.freedesktop.Notifications", "NotificationClosed",
                                    g_variant_new("(uu)", 7u, 2u), nullptr);
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  void Serve() {
    GMainContext* context = g_main_context_new();
    // GLib delivers the object's calls to the context that is the thread's default at
    // registration, so this must come first for OnCall to run in this thread's loop.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (bus) {
      // The argument types of Notify must match the format string that OnCall unpacks them with.
      static const char* xml =
          "<node><interface name='org.freedesktop.Notifications'>"
          "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
          "<arg type='s' direction='in'/><arg type='s' direction='in'/>"
          "<arg type='s' direction='in'/><arg type='as' direction='in'/>"
          "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
          "<arg type='u' direction='out'/></method>"
          "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
          "<method name='GetServerInformation'><arg type='s' direction='out'/>"
          "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
          "<arg type='s' direction='out'/></method>"
          "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
          "</interface></node>";
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(xml, nullptr);
      static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0],
                                        &vtable, this, nullptr, nullptr);
      // The name is requested only after the object is registered, so a client that finds the name
      // can already call it.
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (reply) g_variant_unref(reply);
      loop_ = g_main_loop_new(context, FALSE);
      // Set after loop_ is stored, so whoever sees the atomic flag as true also finds the loop
      // that the destructor must quit.
      ready_ = reply != nullptr;
      g_main_loop_run(loop_);
      g_main_loop_unref(loop_);
      g_dbus_node_info_unref(info);
      g_object_unref(bus);
    }
    if (error) g_error_free(error);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  bool activate_;
  fs::path socket_;
  std::string address_;
  pid_t daemon_ = 0;
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::atomic<bool> ready_ = false;
};

// Splits an ExecStart= line written with QuoteSystemdArgument back into its arguments.
std::vector<std::string> ExecStartArguments(const std::string& service) {
  const std::string key = "ExecStart=";
  std::string line = service.substr(service.find(key) + key.size());
  line = line.substr(0, line.find('\n'));
  std::vector<std::string> args;
  std::string current;
  // Tells an opening quote from a closing one. Characters outside quotes, such as the spaces
  // between arguments, are dropped.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // A closing quote ends an argument, so an empty pair still yields an empty one.
      if (quoted) args.push_back(current), current.clear();
      quoted = !quoted;
    } else if (quoted && c == '\\') {
      // Takes the escaped character as it is, so an escaped quote does not end the argument.
      current += line[++i];
    } else if (quoted && (c == '%' || c == '$')) {
      current += c;
      // Skips the second of the pair, which turns "100%% $$HOME" back into "100% $HOME".
      ++i;  // doubled
    } else if (quoted) {
      current += c;
    }
  }
  return args;
}

// Covers the whole chain: the backend writes a service, its command line is read back as systemd
// would split it, and the game binary is run with it on the private bus.
TEST(ReminderNotification, ADueRemindersServiceShowsTheReminder) {
  FakeNotificationServer server(/*activate=*/false);
  ASSERT_TRUE(server.ready()) << "no private session bus";
  const fs::path units = fs::path(KELVO_TEST_TMP) / ("units-" + std::to_string(::getpid()));
  fs::create_directories(units / "runtime/systemd");
  std::ofstream(units / "runtime/systemd/private") << "";
  {
    SystemdReminderOptions o;
    o.unitDir = units.string();
    o.runtimeDir = (units / "runtime").string();
    o.execPath = KELVO_GAME_BINARY;
    o.iconName = "com.kelvo.tiles";
    o.run = [](const std::vector<std::string>&) { return 0; };
    // The temporary backend is destroyed at the end of this statement and finishes its work there,
    // so the service file can be read next.
    MakeSystemdNotifications(o)->Schedule(Reminder(1'800'168'000));
  }
  std::vector<std::string> args = ExecStartArguments(ReadText(units / "kelvo-reminder-1.service"));
  // The program, its mode, the title, the body and the icon name.
  ASSERT_EQ(args.size(), 5u);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // This is the child's whole environment, so it can reach only the private bus and not the
  // desktop's own.
  std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + server.address(),
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  // Waiting for the program to end makes sure that its notification has arrived before the texts
  // are compared.
  waitpid(pid, &status, 0);
  fs::remove_all(units);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(server.summary, "BORED!");
  EXPECT_EQ(server.body, "Play Kelvo and relax.");
  EXPECT_EQ(server.icon, "com.kelvo.tiles");
}

TEST(ReminderNotification, ActivatingTheReminderStartsTheGame) {
  FakeNotificationServer server(/*activate=*/true);
  ASSERT_TRUE(server.ready()) << "no private session bus";
  // ShowReminderNotification runs in this process, so the bus address must be in its own
  // environment before the call.
  setenv("DBUS_SESSION_BUS_ADDRESS", server.address().c_str(), 1);
  bool started = false;
  EXPECT_EQ(ShowReminderNotification("BORED!", "Play Kelvo and relax.", "com.kelvo.tiles", 10,
                                     [&] { started = true; }),
            0);
  EXPECT_TRUE(started);
  // The server sends "default" without looking at what was offered, so this checks that the client
  // really listed that action.
  EXPECT_NE(std::find(server.actions.begin(), server.actions.end(), "default"),
            server.actions.end());
}

}  // namespace
}  // namespace kelvo
