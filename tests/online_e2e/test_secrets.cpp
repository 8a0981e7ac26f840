// Credentials at rest with a real Secret Service: a private session bus of its own and
// gnome-keyring's secrets component, unlocked from stdin, for this test alone.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "online/api_manager.h"
#include "online/user_api_data.h"
#include "online_fixture.h"
#include "platform/services/base64.h"
#include "platform/services/kept_file.h"
#include "platform/services/secrets.h"
#include "state/build_settings.h"

namespace kelvo::testing {
namespace {

// Starts `argv` with `input` on its standard input and `env` added to its environment; its
// process id.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& input = "",
            const std::vector<std::pair<std::string, std::string>>& env = {}) {
  int in[2];
  if (pipe(in) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // nothing outlives a test that crashed
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
    // the child is gone; the caller finds out when it waits for it
  }
  close(in[1]);
  return pid;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool SecretsOwned() {
  FILE* p = popen(
      "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
      "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null",
      "r");
  if (!p) return false;
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out.find("boolean true") != std::string::npos;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

UserApiData OnDisk() {
  const std::string bytes = FileText(ApiManager::UserFilePath());
  auto decoded =
      UserApiData::Decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  return decoded ? std::move(decoded).Value() : UserApiData{};
}

// One bus and keyring for all the tests of a process, repeats included: GLib keeps its
// connection to the first session bus for the life of the process. They stop when it exits.
class SecretServiceTest : public OnlineTest {
 protected:
  static void SetUpTestSuite() {
    static const Service service;
    error_ = service.error;
  }

  static void TearDownTestSuite() { unsetenv("DBUS_SESSION_BUS_ADDRESS"); }

  struct Service {
    Service() : error(StartService()) {}
    ~Service() {
      Stop(keyringPid_);
      Stop(busPid_);
      std::error_code ec;
      if (!run_.empty()) std::filesystem::remove_all(run_, ec);
    }
    std::string error;
  };

  // Empty when the service answers; else what went wrong.
  static std::string StartService() {
    // A socket's path must be short, so the bus, the keyring's sockets and its files live in
    // a folder of /tmp.
    char pattern[] = "/tmp/kelvo-bus-XXXXXX";
    if (!mkdtemp(pattern)) return "no temporary folder";
    run_ = pattern;
    bus_ = "unix:path=" + run_ + "/bus";
    // No service directories: nothing is started on demand, only the keyring below answers.
    std::ofstream(run_ + "/bus.conf") << "<busconfig><type>session</type><listen>" << bus_
                                      << "</listen><policy context=\"default\">"
                                         "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                         "</policy></busconfig>\n";
    busPid_ = Spawn({"dbus-daemon", "--nofork", "--config-file=" + run_ + "/bus.conf"});
    for (int i = 0; i < 100 && !std::filesystem::exists(run_ + "/bus"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!std::filesystem::exists(run_ + "/bus")) return "dbus-daemon did not start";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
    keyringPid_ =
        Spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
              "keyring-password", {{"XDG_RUNTIME_DIR", run_}, {"XDG_DATA_HOME", run_ + "/share"}});
    for (int i = 0; i < 200 && !SecretsOwned(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!SecretsOwned()) return "gnome-keyring-daemon (package gnome-keyring) did not start";
    return "";
  }

  void SetUp() override {
    ASSERT_EQ(error_, "");
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
    OnlineTest::SetUp();
  }

  static inline std::string error_, run_, bus_;
  static inline pid_t busPid_ = -1;
  static inline pid_t keyringPid_ = -1;
};

TEST_F(SecretServiceTest, CredentialsGoToTheServiceNotToUadSaveAndComeBackAtTheNextStart) {
  StartGame("a");
  Run("online");
  const UserApiData first = Api()->user;
  ASSERT_GE(first.id, 1000);
  ASSERT_FALSE(first.token.empty());

  const std::string file = FileText(ApiManager::UserFilePath());
  for (const std::string& secret : {first.password, first.token, first.refreshToken}) {
    EXPECT_EQ(file.find(secret), std::string::npos) << "a credential in uad.save";
  }
  EXPECT_EQ(OnDisk().id, first.id) << "the account itself stays in uad.save";
  auto store = SecretStore::OpenDesktop();
  ASSERT_TRUE(store);
  auto kept = store->Lookup(ApiManager::UserFilePath());
  ASSERT_TRUE(kept);
  auto j = nlohmann::json::parse(*kept, nullptr, false);
  EXPECT_EQ(j.value("password", ""), first.password);
  EXPECT_EQ(j.value("refreshToken", ""), first.refreshToken);

  EndGame();
  StartGame("a");
  Run("online");
  const UserApiData& again = Api()->user;
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.password, first.password);
  EXPECT_FALSE(again.token.empty());
  EXPECT_EQ(Registrations(), 1) << "no second registration";
}

TEST_F(SecretServiceTest, APlainUadSaveIsStillReadAndItsCredentialsMoveToTheService) {
  StartGame("a");
  Run("online");
  EndGame();
  // Another account, registered by hand, written into uad.save in the plain form: those are
  // the credentials the next start must use, not the ones in the service.
  const std::string password = "plainformpassword1";
  Reply reg = Direct(
      "POST", "/api/user",
      {{"token", Settings().apiToken},
       {"Authorization",
        "Basic " + Base64Encode(R"({"id":0,"game":"kelvo","password":")" + password + "\"}")}});
  ASSERT_EQ(reg.status, 200) << reg.body;
  auto data = nlohmann::json::parse(reg.body)["data"];
  UserApiData plain = OnDisk();
  plain.id = data["id"];
  plain.password = password;
  plain.token = data["token"];
  plain.refreshToken = data["refresh_token"];
  ASSERT_TRUE(WriteKeptFile(ApiManager::UserFilePath(), plain.Encode()));

  // Signed out of game services, so the saved game's account is not adopted instead.
  StartGame("a", {"signin"});
  Run("online");
  ApiManager& api = *Api();
  EXPECT_EQ(api.user.id, plain.id);
  EXPECT_EQ(api.user.password, password);
  EXPECT_EQ(Registrations(), 1) << "no registration at the second start";
  api.SaveUser();
  EXPECT_TRUE(OnDisk().password.empty());
  EXPECT_EQ(OnDisk().id, plain.id);
  auto store = SecretStore::OpenDesktop();
  ASSERT_TRUE(store);
  auto kept = store->Lookup(ApiManager::UserFilePath());
  ASSERT_TRUE(kept);
  EXPECT_EQ(nlohmann::json::parse(*kept, nullptr, false).value("password", ""), password);
}

}  // namespace
}  // namespace kelvo::testing
