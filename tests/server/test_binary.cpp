// The real kelvo-server over TLS: its flags, its access log and its shutdown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server_fixture.h"
#include "server_process.h"

namespace kelvo::server::test {
namespace {

// Gives each test an emptied folder with a development certificate, its key and a token file,
// which Args() passes to the server. The tests then start the binary themselves, since many need
// flags or limits of their own.
class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir("binary");
    ASSERT_EQ(Shell("sh '" KELVO_SOURCE_DIR "/scripts/dev-cert.sh' '" + dir_ + "' > /dev/null"), 0);
    std::ofstream(dir_ + "/app-token") << kAppToken << "\n";
  }

  std::vector<std::string> Args(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--listen",
                                     "127.0.0.1:0",
                                     "--cert",
                                     dir_ + "/kelvo-dev.crt",
                                     "--key",
                                     dir_ + "/kelvo-dev.key",
                                     "--db",
                                     dir_ + "/kelvo.sqlite",
                                     "--app-token-file",
                                     dir_ + "/app-token",
                                     "--access-log",
                                     dir_ + "/access.log"};
    // The extra flags come last so that a test can repeat one from above with another value, as
    // the storage failure test does with --access-log.
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  std::unique_ptr<httplib::SSLClient> Client(int port) {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
    // The development certificate serves as its own authority, so verification can stay on and a
    // server with any other certificate is refused.
    c->set_ca_cert_path((dir_ + "/kelvo-dev.crt").c_str());
    c->enable_server_certificate_verification(true);
    c->set_read_timeout(30);
    return c;
  }

  // The password is fixed, and the log test searches for it; each call still makes a new account,
  // as the id sent is 0.
  httplib::Result Register(httplib::SSLClient& c) {
    return c.Post("/api/user",
                  {{"token", kAppToken}, {"Authorization", BasicHeader(0, "abcdefghij12")}}, "",
                  "text/plain");
  }

  std::string dir_;
};

TEST_F(BinaryTest, ServesTheApiOverVerifiedTlsAndLogsNoCredential) {
  ServerProcess server(Args());
  ASSERT_GT(server.port(), 0) << server.startOutput();
  auto c = Client(server.port());
  auto reg = Register(*c);
  ASSERT_TRUE(reg) << httplib::to_string(reg.error());
  ASSERT_EQ(reg->status, 200) << reg->body;
  auto data = nlohmann::json::parse(reg->body)["data"];
  std::string token = data["token"], refresh = data["refresh_token"];
  auto get = c->Get("/api/user/" + std::to_string(data["id"].get<int>()),
                    {{"token", kAppToken}, {"Authorization", "Bearer " + token}});
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200);
  // The log is read only after the process has ended, when its writing thread has nothing left to
  // add.
  EXPECT_EQ(server.Stop(), 0);

  std::string log = ReadFile(dir_ + "/access.log");
  EXPECT_NE(log.find("\"path\":\"/api/user\""), std::string::npos) << log;
  // The header is searched without its leading "Basic ", 6 characters, so the encoded credentials
  // are found even if logged without the scheme.
  for (const std::string& secret :
       {token, refresh, std::string("abcdefghij12"), BasicHeader(0, "abcdefghij12").substr(6),
        std::string(kAppToken)}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a credential";
  }
}

TEST_F(BinaryTest, RefusesPlainHttpOnItsTlsPort) {
  ServerProcess server(Args());
  ASSERT_GT(server.port(), 0);
  httplib::Client plain("127.0.0.1", server.port());
  plain.set_read_timeout(5);
  auto r = plain.Get("/privacy");
  // Either outcome counts as a refusal: no reply at all, or a reply other than 200.
  EXPECT_TRUE(!r || r->status != 200);
}

TEST_F(BinaryTest, SigtermLetsTheRequestInFlightFinish) {
  // An expensive password hash keeps the registration in flight while the signal arrives.
  ServerProcess server(Args({"--argon-ops", "4", "--argon-mem-mib", "128"}));
  ASSERT_GT(server.port(), 0) << server.startOutput();
  auto c = Client(server.port());
  // The server hashes a password once at start; a first request makes sure it is done.
  ASSERT_TRUE(c->Get("/terms"));
  // The request waits on a thread of its own so that this one can send the signal meanwhile.
  auto pending = std::async(std::launch::async, [&] { return Register(*c); });
  // Time for the request to reach the server, yet short beside the hashing; the signal should land
  // between the two.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(server.Stop(), 0);
  auto reg = pending.get();
  ASSERT_TRUE(reg) << httplib::to_string(reg.error());
  EXPECT_EQ(reg->status, 200);
  // Uses a new client, as only a fresh connection shows whether the port still listens.
  auto after = Client(server.port())->Get("/terms");
  EXPECT_FALSE(after) << "no longer listening";
}

TEST_F(BinaryTest, CreatesItsDatabaseAndAccessLogForItsOwnerAlone) {
  // Under this mask a file created in the usual way would get 0644, so 0600 shows that the server
  // itself narrows the mode. The child takes the mask over at its start, and the test's own is put
  // back at once.
  const mode_t before = umask(022);
  ServerProcess server(Args());
  umask(before);
  ASSERT_GT(server.port(), 0) << server.startOutput();
  // The registration makes the database write, and the files are checked while the server runs:
  // SQLite removes the -wal and -shm files when the last connection closes.
  ASSERT_EQ(Register(*Client(server.port()))->status, 200);
  for (const char* file : {"/kelvo.sqlite", "/kelvo.sqlite-wal", "/kelvo.sqlite-shm"}) {
    struct stat st {};
    ASSERT_EQ(stat((dir_ + file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  EXPECT_EQ(server.Stop(), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir_ + "/access.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A disk that takes no more shows as failed writes: the database's under a file-size limit (the
// kernel then refuses to grow a file, as a full disk does), the access log's on /dev/full.
TEST_F(BinaryTest, LogsTheCauseOfEveryStorageFailure) {
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // 2 MiB for any one file. The limit is lowered only around the start, since the child inherits
  // it and the test process must not keep it.
  small.rlim_cur = 2 << 20;
  // By default this signal ends a process that writes past the limit. Ignored, it lets the write
  // fail with "File too large", the text looked for below.
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the child inherits it
  setrlimit(RLIMIT_FSIZE, &small);
  // The later --access-log overrides the one from Args(). The loop can send 400 requests from one
  // address, so the rate limit by address is set to 0.
  ServerProcess server(Args({"--access-log", "/dev/full", "--rate-address", "0"}));
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_GT(server.port(), 0) << server.startOutput();
  auto c = Client(server.port());
  // 48 KiB become 65536 characters in Base64, 4 for every 3 bytes, so the database soon nears its
  // limit.
  const std::string body =
      nlohmann::json{{"type", "gamedata"}, {"data", Base64(std::string(48 * 1024, 'x'))}}.dump();
  // A backup for a new account each round: an account keeps only its latest versions, so one
  // account alone need never outgrow the limit (a fast checkpoint keeps the log short too).
  int status = 200;
  // Holds the method and path of the latest request, so when the loop ends on a failure it names
  // the request the server must have reported.
  std::string failed;
  std::vector<std::string> tokens;
  for (int i = 0; i < 200 && status == 200; ++i) {
    auto reg = Register(*c);
    ASSERT_TRUE(reg);
    status = reg->status;
    failed = "POST /api/user";
    if (status != 200) break;
    auto data = nlohmann::json::parse(reg->body)["data"];
    const std::string token = data["token"];
    tokens.push_back(token);
    failed = "PUT /api/user/" + std::to_string(data["id"].get<int>());
    // Dropping the first 4 characters, "PUT ", leaves the path.
    auto put =
        c->Put(failed.substr(4), {{"token", kAppToken}, {"Authorization", "Bearer " + token}}, body,
               "application/json");
    ASSERT_TRUE(put);
    status = put->status;
  }
  EXPECT_EQ(status, 500) << "the database stopped growing";
  std::string out;
  // The access log has a thread of its own, so its complaint may come after the reply; this waits
  // up to 5 seconds for it.
  for (int i = 0; i < 50 && out.find("access log") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out = server.Output();
  }
  EXPECT_NE(out.find(failed), std::string::npos) << out;
  EXPECT_NE(out.find(" failed: sqlite"), std::string::npos) << out;
  EXPECT_NE(out.find("File too large"), std::string::npos) << out;
  EXPECT_NE(out.find("cannot write the access log: No space left on device"), std::string::npos)
      << out;
  for (const std::string& token : tokens)
    EXPECT_EQ(out.find(token), std::string::npos) << "no credential in the log";
}

// A bare TCP connection to the server's port; closes when it goes.
class RawConnection {
 public:
  // Opens the connection and sends nothing, so to a TLS server it is a client that never begins
  // its handshake.
  explicit RawConnection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  bool connected() const { return connected_; }
  // True when the server closes it within the time.
  bool ClosedWithin(std::chrono::milliseconds limit) {
    // Silence until the limit means still open. A readable socket is closed only if recv gives 0,
    // the orderly end, or -1, a reset; a byte of data counts as open.
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return false;
    char c;
    return recv(fd_, &c, 1, 0) <= 0;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// Reads the resident memory from /proc word by word: "VmRSS: 5120 kB" gives 5120. Without that
// entry, as when the process is gone, it returns 0.
long ResidentKib(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long kib = 0;
  while (in >> key) {
    if (key == "VmRSS:") {
      in >> kib;
      break;
    }
  }
  return kib;
}

TEST_F(BinaryTest, ConnectionsPastTheCapAreRefusedAndMemoryIsReturnedWhenTheyClose) {
  constexpr int kCap = 400;
  ServerProcess server(Args({"--max-connections", std::to_string(kCap)}));
  ASSERT_GT(server.port(), 0) << server.startOutput();
  // One served request first, so that memory set up on first use counts in the baseline. Its
  // client is gone by the next line and takes none of the places under the cap.
  ASSERT_TRUE(Client(server.port())->Get("/terms"));
  const long before = ResidentKib(server.pid());
  long held = 0;
  {
    // The scope closes all the connections at its end, so `held` has to be measured inside it and
    // `kept` after it.
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int i = 0; i < kCap; ++i) {
      open.push_back(std::make_unique<RawConnection>(server.port()));
      ASSERT_TRUE(open.back()->connected());
    }
    // The server takes them in as fast as it can; the next one finds it full.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Connection 401 with a cap of 400: it still connects, because the kernel completes that
    // before the server accepts, and is then closed.
    RawConnection extra(server.port());
    EXPECT_TRUE(extra.ClosedWithin(std::chrono::milliseconds(2000))) << "closed at accept";
    EXPECT_FALSE(open.front()->ClosedWithin(std::chrono::milliseconds(100)))
        << "those within the cap stay";
    held = ResidentKib(server.pid()) - before;
  }
  // Once they are gone, what they held is given back (most of it: the allocator keeps a little).
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory in quarantine";
#endif
  long kept = held;
  // Polls for up to 5 seconds until less than a fifth remains: with 20000 KiB held, the check
  // passes below 4000.
  for (int i = 0; i < 50 && kept > held / 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kept = ResidentKib(server.pid()) - before;
  }
  EXPECT_LT(kept, held / 5) << held << " KiB held by the connections, " << kept << " kept after";
  // The places are free again too: a new client gets served.
  auto c = Client(server.port());
  auto r = c->Get("/terms");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(BinaryTest, RaisesItsOpenFileLimitToTheHardLimit) {
  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_GT(saved.rlim_max, 512u) << "the hard limit leaves nothing to raise";
  rlimit low = saved;
  // The child inherits the soft limit of 256 and may raise it itself up to the hard one, which
  // stays as it was. The test process gets its own limit back right after the start.
  low.rlim_cur = 256;
  setrlimit(RLIMIT_NOFILE, &low);
  ServerProcess server(Args());
  setrlimit(RLIMIT_NOFILE, &saved);
  ASSERT_GT(server.port(), 0) << server.startOutput();
  std::ifstream limits("/proc/" + std::to_string(server.pid()) + "/limits");
  std::string line;
  // Skips ahead to the line that begins with this name; the soft limit, the hard limit and the
  // unit follow it.
  while (std::getline(limits, line) && line.rfind("Max open files", 0) != 0) {
  }
  std::istringstream fields(line.substr(std::string("Max open files").size()));
  std::string soft, hard;
  fields >> soft >> hard;
  EXPECT_EQ(soft, hard) << line;
  // An unlimited value is printed as a word, so there is no number to compare.
  if (saved.rlim_max != RLIM_INFINITY) {
    EXPECT_EQ(soft, std::to_string(saved.rlim_max)) << line;
  }
}

TEST_F(BinaryTest, AConnectionThatDoesNotFinishItsHandshakeIsClosed) {
  ServerProcess server(Args({"--handshake-timeout", "1"}));
  ASSERT_GT(server.port(), 0) << server.startOutput();
  RawConnection silent(server.port());
  ASSERT_TRUE(silent.connected());
  // Still open at half a second, before the 1 second timeout, and closed within the 3 seconds
  // after that: the timeout closes it, not the accept.
  EXPECT_FALSE(silent.ClosedWithin(std::chrono::milliseconds(500)));
  EXPECT_TRUE(silent.ClosedWithin(std::chrono::milliseconds(3000)));
}

// The build's own token ships in every copy of the game: only --dev runs on it.
TEST_F(BinaryTest, TheBuildsOwnTokenNeedsDev) {
  const std::string builtIn =
      nlohmann::json::parse(ReadFile(KELVO_SOURCE_DIR "/data/settings.json"))["apiToken"];
  std::ofstream(dir_ + "/built-in-token") << builtIn << "\n";
  // The child gets this process's environment, so removing the variable here removes it there.
  unsetenv("KELVO_APP_TOKEN");  // else it, not the build's token, is the default
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    bool starts;
  } cases[] = {
      {"the default", {}, false},
      // Named on purpose, as a release tree's own token is.
      {"the same token from a file", {"--app-token-file", dir_ + "/built-in-token"}, true},
      {"the default for development", {"--dev"}, true},
      {"its own token", {"--app-token-file", dir_ + "/app-token"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {
        "--http", "--listen", "127.0.0.1:0", "--db", dir_ + "/kelvo.sqlite", "--access-log", "off"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    ServerProcess server(args);
    if (c.starts) {
      EXPECT_GT(server.port(), 0) << server.startOutput();
      EXPECT_EQ(server.Stop(), 0);
    } else {
      // A server that exits ends its pipe, so the constructor returns with port 0 without waiting
      // out its 20 seconds.
      EXPECT_EQ(server.port(), 0);
      EXPECT_NE(server.startOutput().find("no application token configured"), std::string::npos)
          << server.startOutput();
      // The child has exited by itself but was not collected yet, so Stop() still gets its own
      // status, 2.
      EXPECT_EQ(server.Stop(), 2);
    }
  }
}

// The handshake timeout of 60 seconds is far beyond the 5 that Stop() allows, so an exit status of
// 0 shows the connection was dropped because of the signal. Had the server waited, it would have
// been killed and Stop() would return -1.
TEST_F(BinaryTest, AStopClosesAConnectionInItsHandshakeAtOnce) {
  ServerProcess server(Args({"--handshake-timeout", "60"}));
  ASSERT_GT(server.port(), 0) << server.startOutput();
  RawConnection silent(server.port());
  ASSERT_TRUE(silent.connected());
  ASSERT_FALSE(silent.ClosedWithin(std::chrono::milliseconds(200))) << "accepted and waiting";
  EXPECT_EQ(server.Stop(5000), 0) << "exits without waiting out the handshake";
  EXPECT_TRUE(silent.ClosedWithin(std::chrono::milliseconds(100)));
}

TEST_F(BinaryTest, BadCommandLinesFailWithUsage) {
  for (const std::string& args :
       {std::string("--listen 127.0.0.1:0"),  // no certificate
        std::string("--threads 0 --http"), std::string("--nonsense 1 --http")}) {
    // Shell() waits for the command to end, so each of these has to fail before the server begins
    // to listen.
    EXPECT_EQ(Shell("'" KELVO_SERVER_BINARY "' " + args + " 2> /dev/null"), 2) << args;
  }
  EXPECT_EQ(Shell("'" KELVO_SERVER_BINARY "' --help > /dev/null"), 0);
}

}  // namespace
}  // namespace kelvo::server::test
