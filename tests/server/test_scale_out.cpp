// Two server processes on one PostgreSQL database behind nginx, with the shipped site file:
// what one process stored, the other serves, and their rate-limit counters are shared.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "server_fixture.h"
#include "server_process.h"

namespace kelvo::server::test {
namespace {

// Starts two server processes on the database named by KELVO_TEST_DB and an nginx in front of
// them, then sends requests to one process, to the other, or through nginx. SetUp fills a
// temporary directory with a certificate and the app token and starts the processes. Only then can
// StartNginx run, because it writes their ports into the site file. The tests reach a process
// through Direct and nginx through nginxPort_, and Send adds the headers for both.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address asks for port 0, which lets the kernel pick an unused one; getsockname then
  // tells which it was.
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

// `from` is a regular expression, so callers escape its dots and brackets. Every match is
// replaced, and a text without a match comes back unchanged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return std::regex_replace(text, std::regex(from), to);
}

class ScaleOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* db = std::getenv("KELVO_TEST_DB");
    // An unset variable and an empty one both fail here, before anything is started.
    ASSERT_TRUE(db && *db) << "run through with_postgres.sh: the processes need one database";
    dir_ = TempDir("scale-out");
    ASSERT_EQ(Shell("sh '" KELVO_SOURCE_DIR "/scripts/dev-cert.sh' '" + dir_ + "' > /dev/null"), 0);
    std::ofstream(dir_ + "/app-token") << kAppToken << "\n";
    // Both processes get the same options except for the access log, which later shows who served
    // a request. Each listens on port 0 and its real port is read back with port(). The refer
    // limit of 2 is low enough for a test to reach with three requests.
    for (int i = 0; i < 2; ++i) {
      servers_.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
          "--http", "--listen", "127.0.0.1:0", "--db", db, "--app-token-file", dir_ + "/app-token",
          "--trusted-proxy", "127.0.0.1", "--rate-refer", "2", "--access-log",
          dir_ + "/access" + std::to_string(i) + ".log", "--threads", "8", "--argon-mem-mib", "1",
          "--argon-ops", "1"}));
      // A failure returns from SetUp, so StartNginx can count on servers_[0] and servers_[1].
      ASSERT_GT(servers_.back()->port(), 0) << servers_.back()->startOutput();
    }
    StartNginx();
  }

  void TearDown() override {
    // nginx runs as a daemon and would outlive the test unless told to stop. The flag is false
    // when SetUp failed before nginx was up, and then there is nothing to stop.
    if (nginxStarted_) Shell("nginx -p '" + dir_ + "' -c nginx.conf -s stop 2> /dev/null");
  }

  void StartNginx() {
    nginxPort_ = FreePort();
    // Only addresses, ports and certificate paths are changed, so the rest of the shipped site is
    // tested as it stands.
    std::string site = ReadFile(KELVO_SOURCE_DIR "/server/deploy/nginx-kelvo.conf");
    site =
        Replace(site, "127\\.0\\.0\\.1:8081", "127.0.0.1:" + std::to_string(servers_[0]->port()));
    site =
        Replace(site, "127\\.0\\.0\\.1:8082", "127.0.0.1:" + std::to_string(servers_[1]->port()));
    site = Replace(site, "listen 443 ssl;",
                   "listen 127.0.0.1:" + std::to_string(nginxPort_) + " ssl;");
    // The IPv6 line would still bind port 443, which usually takes root, so it is dropped rather
    // than moved.
    site = Replace(site, "listen \\[::\\]:443 ssl;", "");
    site = Replace(site, "/etc/ssl/kelvo/fullchain\\.pem", dir_ + "/kelvo-dev.crt");
    site = Replace(site, "/etc/ssl/kelvo/privkey\\.pem", dir_ + "/kelvo-dev.key");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // nginx reads it.
    std::ofstream(dir_ + "/site.conf") << site;
    // The pid file, error log and temporary paths all lie in dir_, so nginx needs no write access
    // to its default directories.
    std::ofstream(dir_ + "/nginx.conf")
        << "daemon on;\npid " << dir_ << "/nginx.pid;\nerror_log " << dir_ << "/error.log;\n"
        << "worker_processes 1;\nevents { worker_connections 256; }\nhttp {\n"
        << "  access_log off;\n  client_body_temp_path " << dir_ << "/body;\n"
        << "  proxy_temp_path " << dir_ << "/proxy;\n  fastcgi_temp_path " << dir_ << "/fcgi;\n"
        << "  uwsgi_temp_path " << dir_ << "/uwsgi;\n  scgi_temp_path " << dir_ << "/scgi;\n"
        << "  include " << dir_ << "/site.conf;\n}\n";
    // With "daemon on" the command returns once nginx has gone to the background, and a bad
    // configuration shows as a nonzero exit code.
    ASSERT_EQ(Shell("nginx -p '" + dir_ + "' -c nginx.conf 2> '" + dir_ + "/nginx.out'"), 0)
        << ReadFile(dir_ + "/nginx.out") << ReadFile(dir_ + "/error.log");
    nginxStarted_ = true;
  }

  // Any method other than GET goes out as a POST with an empty body. The result is false when no
  // response came, so callers check it before they read the status.
  httplib::Result Send(httplib::Client& c, const std::string& method, const std::string& path,
                       const std::string& auth) {
    httplib::Headers h = {{"token", kAppToken}, {"Authorization", auth}};
    if (method == "GET") return c.Get(path, h);
    return c.Post(path, h, "", "text/plain");
  }

  std::unique_ptr<httplib::Client> Direct(int i) {
    return std::make_unique<httplib::Client>("127.0.0.1", servers_[i]->port());
  }

  std::string dir_;
  std::vector<std::unique_ptr<ServerProcess>> servers_;
  int nginxPort_ = 0;
  bool nginxStarted_ = false;
};

// The account and its tokens come from the first process and are used on the second; the refreshed
// access token then goes back to the first.
TEST_F(ScaleOutTest, WhatOneProcessStoredTheOtherServesAndRefreshes) {
  auto one = Direct(0), two = Direct(1);
  auto reg = Send(*one, "POST", "/api/user", BasicHeader(0, "abcdefghij12"));
  ASSERT_TRUE(reg);
  ASSERT_EQ(reg->status, 200) << reg->body;
  auto d = nlohmann::json::parse(reg->body)["data"];
  std::string path = "/api/user/" + std::to_string(d["id"].get<int>());

  auto get = Send(*two, "GET", path, "Bearer " + d["token"].get<std::string>());
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200) << get->body;
  auto refreshed =
      Send(*two, "POST", "/api/user/token", "Refresh " + d["refresh_token"].get<std::string>());
  ASSERT_TRUE(refreshed);
  ASSERT_EQ(refreshed->status, 200) << refreshed->body;
  auto fresh = nlohmann::json::parse(refreshed->body)["data"];
  auto again = Send(*one, "GET", path, "Bearer " + fresh["token"].get<std::string>());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
}

TEST_F(ScaleOutTest, NginxTerminatesTlsAndSpreadsRequestsOverBothProcesses) {
  httplib::Client front("https://127.0.0.1:" + std::to_string(nginxPort_));
  // The client trusts the development certificate and verifies against it, so a failed TLS setup
  // shows as an empty result.
  front.set_ca_cert_path((dir_ + "/kelvo-dev.crt").c_str());
  front.enable_server_certificate_verification(true);
  auto reg = Send(front, "POST", "/api/user", BasicHeader(0, "abcdefghij12"));
  ASSERT_TRUE(reg) << httplib::to_string(reg.error()) << ReadFile(dir_ + "/error.log");
  ASSERT_EQ(reg->status, 200) << reg->body;
  auto d = nlohmann::json::parse(reg->body)["data"];
  const std::string path = "/api/user/" + std::to_string(d["id"].get<int>());
  for (int i = 0; i < 10; ++i) {
    auto r = Send(front, "GET", path, "Bearer " + d["token"].get<std::string>());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
  // The access logs are flushed every second.
  for (int i = 0; i < 2; ++i) {
    const std::string log = dir_ + "/access" + std::to_string(i) + ".log";
    // Waits up to 30 times 100 ms, three seconds against a flush each second. The registration
    // went to /api/user without an id, so only the reads can match `path`.
    for (int wait = 0; wait < 30 && ReadFile(log).find(path) == std::string::npos; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_NE(ReadFile(log).find(path), std::string::npos)
        << "process " << i << " served none of the reads";
  }
  EXPECT_EQ(front.Get("/privacy")->status, 200);
}

TEST_F(ScaleOutTest, RateLimitCountersAreSharedThroughTheDatabase) {
  auto one = Direct(0), two = Direct(1);
  auto referrer = Send(*one, "POST", "/api/user", BasicHeader(0, "abcdefghij12"));
  auto reg = Send(*one, "POST", "/api/user", BasicHeader(0, "abcdefghij13"));
  ASSERT_TRUE(referrer && reg);
  auto d = nlohmann::json::parse(reg->body)["data"];
  const std::string bearer = "Bearer " + d["token"].get<std::string>();
  const std::string refer =
      "/api/user/refer/" +
      std::to_string(nlohmann::json::parse(referrer->body)["data"]["id"].get<int>());
  EXPECT_EQ(Send(*one, "POST", refer, bearer)->status, 200);
  EXPECT_EQ(Send(*two, "POST", refer, bearer)->status, 200);
  // The first process has itself seen just one refer before this, so its 429 must include the one
  // sent to the second.
  EXPECT_EQ(Send(*one, "POST", refer, bearer)->status, 429) << "two refers a minute, wherever sent";
}

}  // namespace
}  // namespace kelvo::server::test
