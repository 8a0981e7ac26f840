#pragma once
// End to end with the network: the real game through the bot, the real kelvo-server (a temporary
// certificate and SQLite database), and a fault proxy between them, all on loopback.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "bot.h"
#include "fault_proxy.h"
#include "server/server_process.h"
#include "state/progress.h"

namespace kelvo {
class AnalyticsManager;
class ApiManager;
}  // namespace kelvo

namespace kelvo::testing {

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Extra kelvo-server flags for this test, before SetUp starts it.
  virtual std::vector<std::string> ServerFlags() const { return {}; }

  // Starts the game on a data folder ("a", "b", ... inside the test's folder) and the shared
  // game-services folder; the previous game, if any, ends first.
  Bot& StartGame(const std::string& data, std::vector<std::string> servicesFail = {});
  void EndGame();
  // Runs a bot script; the trace lines it printed.
  std::vector<nlohmann::json> Run(const std::string& script);

  // A request straight to the server (no proxy): status and body.
  struct Reply {
    int status = 0;
    std::string body;
  };
  Reply Direct(const std::string& method, const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& headers,
               const std::string& body = "");
  // The backup stored for an account, read with its own token.
  std::string StoredBackup(int id, const std::string& token);
  // Rows of the server's database.
  long long CountRows(const std::string& sql);
  // Registrations that went through the proxy (POST /api/user itself, not what lies below it).
  int Registrations() const;
  // The running game's backend client and gameplay log (null between games).
  ApiManager* Api() const;
  Progress& progress() const { return *bot_->app().engine().Service<Progress>(); }
  AnalyticsManager* Analytics() const;

  std::string dir_, cert_, key_;
  // The game-services folder inside the test's folder: the player's phone. Games started on
  // the same one share the player's account.
  std::string servicesFolder_ = "services";
  std::unique_ptr<server::test::ServerProcess> server_;
  std::unique_ptr<FaultProxy> proxy_;
  std::unique_ptr<Bot> bot_;
  std::ostringstream out_;
};

}  // namespace kelvo::testing
