// The access log: every line of every thread reaches the file whole, written by the log's own
// thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "access_log.h"

namespace kelvo::server::test {
namespace {

TEST(AccessLogTest, EveryLineOfEveryThreadArrivesWhole) {
  // The suite runs once per database, side by side: each run writes a log of its own.
  const std::string path =
      std::string(KELVO_TEST_TMP) + "/access-log-test-" + std::to_string(getpid()) + ".log";
  std::filesystem::create_directories(KELVO_TEST_TMP);
  std::filesystem::remove(path);
  constexpr int kThreads = 4, kLines = 20000;
  {
    AccessLog log(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&log, t] {
        HttpRequest req;
        req.method = "GET";
        req.remoteAddr = "127.0.0.1";
        req.headers = {{"Authorization", "Bearer secret"}};
        HttpResponse res;
        res.body = "{}";
        for (int i = 0; i < kLines; ++i) {
          req.path = "/api/user/" + std::to_string(t * kLines + i) + "\xff";
          log.Write(req, res);
          if (i % 5000 == 0) log.Flush();
        }
      });
    }
    for (auto& th : threads) th.join();
  }
  std::ifstream in(path);
  std::string line;
  std::vector<bool> seen(kThreads * kLines);
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_EQ(line.find("secret"), std::string::npos);
    const std::string p = j["path"];
    seen.at(std::stoi(p.substr(10))) = true;
    EXPECT_EQ(j["out"], 2);
  }
  EXPECT_EQ(lines, kThreads * kLines);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
}

}  // namespace
}  // namespace kelvo::server::test
