/*
 * Gives a test its own stack: a temporary folder, a certificate, a server on a free port and the
 * proxy in front of it. StartGame points a bot at the proxy, and Run plays a script on that bot
 * and returns the trace lines it printed. Direct and CountRows go round the proxy to the server
 * and its database, so a fault set on the proxy leaves them working and their requests are not
 * counted. The server has to run before the proxy, which needs its port, and StartGame has to come
 * before Run or progress(), which dereference bot_.
 */
#include "online_fixture.h"

#include <httplib.h>
#include <sqlite3.h>

#include "app/game_app.h"
#include "e2e/bot_lines.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/services/base64.h"
#include "state/build_settings.h"

namespace kelvo::testing {

void OnlineTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = server::test::TempDir(std::string("online-") + info->name());
  ASSERT_EQ(
      server::test::Shell("sh " KELVO_SOURCE_DIR "/scripts/dev-cert.sh " + dir_ + " >/dev/null"),
      0);
  cert_ = dir_ + "/kelvo-dev.crt";
  key_ = dir_ + "/kelvo-dev.key";
  std::vector<std::string> args = {"--listen",     "127.0.0.1:0", "--cert", cert_,
                                   "--key",        key_,          "--db",   dir_ + "/kelvo.sqlite",
                                   "--access-log", "off",         "--dev"};
  // Read after dir_ is set, so an override can build paths inside the test's folder.
  for (const auto& f : ServerFlags()) args.push_back(f);
  server_ = std::make_unique<server::test::ServerProcess>(args);
  ASSERT_GT(server_->port(), 0) << server_->startOutput();
  proxy_ = std::make_unique<FaultProxy>(server_->port(), cert_, key_);
  ASSERT_GT(proxy_->port(), 0);
}

// Takes things down in the reverse order of their start. A failed ASSERT in SetUp can leave
// server_ null, hence the check.
void OnlineTest::TearDown() {
  EndGame();
  proxy_.reset();
  if (server_) server_->Stop();
}

Bot& OnlineTest::StartGame(const std::string& data, std::vector<std::string> servicesFail) {
  // Without this the assignment to bot_ below would build the new game while the old one still
  // ran, possibly on the same data folder.
  EndGame();
  BotOptions o;
  o.trace = true;
  o.server = proxy_->url();
  o.caFile = cert_;
  o.dataDir = dir_ + "/" + data;
  o.services = dir_ + "/" + servicesFolder_;
  o.servicesFail = std::move(servicesFail);
  // The built-in strategy with hints and coins to spare wins its plays.
  o.hints = BotOptions::Hints::Always;
  o.coins = 100000;
  bot_ = std::make_unique<Bot>(o, out_);
  // Short time-outs, so a hanging server costs the test seconds, not half a minute.
  HttpOptions http = Api()->http().options();
  // Api() finds the client through bot_, so this can only follow the Bot's construction. The
  // options are copied, changed and set back whole, which keeps the other fields.
  http.connectTimeoutSeconds = 2;
  http.totalTimeoutSeconds = 3;
  Api()->http().SetOptions(http);
  return *bot_;
}

ApiManager* OnlineTest::Api() const {
  return bot_ ? bot_->app().engine().Service<ApiManager>() : nullptr;
}

AnalyticsManager* OnlineTest::Analytics() const {
  return bot_ ? bot_->app().engine().Service<AnalyticsManager>() : nullptr;
}

void OnlineTest::EndGame() {
  bot_.reset();
}

std::vector<nlohmann::json> OnlineTest::Run(const std::string& script) {
  // out_ outlives single runs and games; clearing it limits the result to this script's lines.
  out_.str("");
  EXPECT_TRUE(bot_->RunScript(script));
  return BotLines(out_.str());
}

OnlineTest::Reply OnlineTest::Direct(
    const std::string& method, const std::string& path,
    const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body) {
  httplib::SSLClient c("127.0.0.1", server_->port());
  c.set_ca_cert_path(cert_.c_str());
  c.enable_server_certificate_verification(false);
  httplib::Headers h(headers.begin(), headers.end());
  // A method other than GET or POST is sent as PUT.
  httplib::Result r = method == "GET"    ? c.Get(path.c_str(), h)
                      : method == "POST" ? c.Post(path.c_str(), h, body, "application/json")
                                         : c.Put(path.c_str(), h, body, "application/json");
  // Without an HTTP answer the status stays 0, which no real reply carries.
  if (!r) return {};
  return {r->status, r->body};
}

std::string OnlineTest::StoredBackup(int id, const std::string& token) {
  Reply r = Direct("GET", "/api/user/" + std::to_string(id),
                   {{"token", Settings().apiToken}, {"Authorization", "Bearer " + token}});
  EXPECT_EQ(r.status, 200) << r.body;
  // The last argument turns a parse error into a discarded value instead of an exception; that
  // value is no object, so the result is an empty string.
  auto j = nlohmann::json::parse(r.body, nullptr, false);
  if (!j.is_object()) return {};
  return j["data"]["gamedata"].value("data", "");
}

int OnlineTest::Registrations() const {
  // Count matches by prefix, so the first count includes the requests below /api/user/. With one
  // registration and two token requests this gives 3 - 2 = 1.
  return proxy_->Count("POST /api/user") - proxy_->Count("POST /api/user/");
}

long long OnlineTest::CountRows(const std::string& sql) {
  sqlite3* db = nullptr;
  // Stays -1 when the open, the statement or the first row fails, so a failure can't pass for a
  // count of 0.
  long long n = -1;
  if (sqlite3_open_v2((dir_ + "/kelvo.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int64(st, 0);
    // The statement goes before the connection, as sqlite3_close refuses while one is open. Both
    // calls accept null, so the failure paths need no branches.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return n;
}

}  // namespace kelvo::testing
