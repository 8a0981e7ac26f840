/*
 * Runs the API server inside the test process and talks to it over HTTP. SetUp empties the
 * database, fills in the settings, lets the test class change them, opens the storage and only
 * then starts the server on a thread of its own. Register, PutData and Call build requests that
 * all end in Send, which connects to the current port. The storage outlives the server, so a
 * restart keeps the data while the router and the server are built anew.
 */
#include "server_fixture.h"

#include <libpq-fe.h>
#include <sodium.h>

#include <cstdlib>
#include <filesystem>

#include "open_storage.h"

namespace kelvo::server::test {
namespace {

// Returns what OpenStorage takes: the URL from the environment once its schema is emptied, or the
// path of an SQLite file named after the suite and the test, so tests do not share one.
std::string FreshDatabase(const ::testing::TestInfo* info) {
  if (const char* url = std::getenv("KELVO_TEST_DB"); url && *url) {
    PGconn* c = PQconnectdb(url);
    if (PQstatus(c) != CONNECTION_OK) {
      std::string msg = PQerrorMessage(c);
      PQfinish(c);
      throw std::runtime_error("cannot reach the test database: " + msg);
    }
    // Keeps the notices of the cascading drop below out of the test output.
    PQclear(PQexec(c, "SET client_min_messages = warning"));
    // Both statements go in one call, which stops at the first error and returns the last result,
    // so one status check covers the two.
    PGresult* r = PQexec(c, "DROP SCHEMA public CASCADE; CREATE SCHEMA public;");
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("cannot empty the test database");
    return url;
  }
  auto dir = std::filesystem::path(KELVO_TEST_TMP);
  std::filesystem::create_directories(dir);
  auto file = dir / (std::string(info->test_suite_name()) + "." + info->name() + ".sqlite");
  // The side files go as well, or a log left by an earlier run could be taken for part of the new
  // database.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(file.string() + suffix);
  }
  return file.string();
}

}  // namespace

// The encoded length counts a closing NUL: 3 bytes need 5 places, and 4 characters remain once it
// is dropped.
std::string Base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

std::string BasicHeader(std::int64_t id, const std::string& password, const std::string& game) {
  json cred = {{"id", id}, {"game", game}, {"password", password}};
  return "Basic " + Base64(cred.dump());
}

void ServerTest::SetUp() {
  ASSERT_GE(sodium_init(), 0);
  db_ = FreshDatabase(::testing::UnitTest::GetInstance()->current_test_info());
  settings_.appToken = kAppToken;
  settings_.passwordCost = {1, 64 * 1024};  // the cheapest Argon2id: the tests check logic
  // Server threads read the time while a test may move it, hence the atomic.
  settings_.clock = [this] { return now_.load(); };
  settings_.ratePerAddress = 0;
  settings_.ratePerAccount = 0;
  settings_.passwordChecksPerAddress = 0;
  settings_.refersPerAccount = 0;
  settings_.refersPerAddress = 0;
  // Runs after the defaults, so an override wins, and before the routes are mounted with the
  // settings.
  Configure(settings_);
  storage_ = OpenStorage(db_, 8);
  StartServer();
}

// The routes refer to the storage, so the server has to be gone before it is.
void ServerTest::TearDown() {
  StopServer();
  storage_.reset();
}

void ServerTest::Restart() {
  StopServer();
  StartServer();
}

void ServerTest::StartServer() {
  router_ = Router();
  MountApi(router_, *storage_, settings_);
  HttpServerOptions options;
  options.loops = 2;
  options.workers = 4;
  server_ = std::make_unique<HttpServer>(options, router_);
  port_ = server_->Listen();
  ASSERT_GT(port_, 0);
  thread_ = std::thread([this] { server_->Run(); });
}

// Stop() lets Run() return, the join waits for that, and only then may the server be destroyed.
// Without a server it does nothing.
void ServerTest::StopServer() {
  if (!server_) return;
  server_->Stop();
  thread_.join();
  server_.reset();
}

Reply ServerTest::Send(const std::string& method, const std::string& path, httplib::Headers headers,
                       const std::string& body, const std::string& contentType) {
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(30);
  httplib::Request req;
  req.method = method;
  req.path = path;
  req.headers = std::move(headers);
  req.body = body;
  if (!contentType.empty()) req.set_header("Content-Type", contentType);
  if (method != "GET") req.set_header("Content-Length", std::to_string(body.size()));
  auto res = client.send(req);
  Reply r;
  if (!res) return r;
  r.status = res->status;
  r.text = res->body;
  // Text that is not JSON gives a discarded value instead of an exception; r.text still holds it.
  r.body = json::parse(res->body, nullptr, false);
  return r;
}

Reply ServerTest::Call(const std::string& method, const std::string& path, const std::string& auth,
                       const std::string& body) {
  httplib::Headers h = {{"token", kAppToken}, {"Authorization", auth}};
  return Send(method, path, h, body, body.empty() ? "" : "application/json; charset=UTF-8");
}

Reply ServerTest::PutData(const Account& a, const std::string& type, const std::string& data) {
  return Call("PUT", "/api/user/" + std::to_string(a.id), "Bearer " + a.token,
              json{{"type", type}, {"data", data}}.dump());
}

// An empty argument yields pass100000000, pass100000001 and so on. When the request fails, the
// account comes back with id 0 and no tokens.
Account ServerTest::Register(std::string password) {
  Account a;
  a.password = password.empty() ? "pass" + std::to_string(100000000 + passwordSerial_++) : password;
  Reply r = Call("POST", "/api/user", BasicHeader(0, a.password));
  EXPECT_EQ(r.status, 200) << r.text;
  if (r.status != 200) return a;
  a.id = r.body["data"]["id"].get<std::int64_t>();
  a.token = r.body["data"]["token"].get<std::string>();
  a.refresh = r.body["data"]["refresh_token"].get<std::string>();
  return a;
}

}  // namespace kelvo::server::test
