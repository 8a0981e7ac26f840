// Starts the API in this process on 127.0.0.1, over the storage the environment names:
// KELVO_TEST_DB a postgresql:// URL (the database is emptied for each test), else a fresh SQLite
// file per test. Requests go through a real HTTP client.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "api.h"
#include "http_server.h"
#include "storage.h"

namespace kelvo::server::test {

using json = nlohmann::json;

inline const char* kAppToken = "test-application-token-0123456789abcdefghijklmnopqrstuvwxyzABCD";

struct Reply {
  int status = 0;  // 0: no reply
  json body;
  std::string text;
};

struct Account {
  std::int64_t id = 0;
  std::string password;
  std::string token;
  std::string refresh;
};

std::string Base64(const std::string& bytes);
std::string BasicHeader(std::int64_t id, const std::string& password,
                        const std::string& game = "kelvo");

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Settings before the server starts; tests that need others call Restart().
  virtual void Configure(ApiSettings&) {}
  void Restart();

  Reply Send(const std::string& method, const std::string& path, httplib::Headers headers,
             const std::string& body = "", const std::string& contentType = "");
  // The request form of the game: the "token" header, then "Authorization".
  Reply Call(const std::string& method, const std::string& path, const std::string& auth,
             const std::string& body = "");
  Reply PutData(const Account& a, const std::string& type, const std::string& data);
  Account Register(std::string password = "");  // empty: a fresh one

  std::atomic<Time> now_ = 1'800'000'000;
  ApiSettings settings_;
  std::unique_ptr<Storage> storage_;

 private:
  void StartServer();
  void StopServer();

  std::string db_;
  Router router_;
  std::unique_ptr<HttpServer> server_;
  std::thread thread_;
  int port_ = 0;
  int passwordSerial_ = 0;
};

}  // namespace kelvo::server::test
