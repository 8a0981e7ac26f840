// When a backup or an analytics batch counts as delivered, and how often the game tries again
// when it was not: only the server's receipt delivers, every failure is retried on one growing
// schedule that ends, and a refused credential is refreshed once and the request resent once.
#include "app/game_app.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "online_fixture.h"
#include "platform/services/base64.h"
#include "state/parts.h"

namespace kelvo::testing {
namespace {

class DeliveryTest : public OnlineTest {
 protected:
  // A game with its account and token; the "PUT /api/user/ID" of its backups and uploads.
  std::string Ready(const std::string& data = "a") {
    StartGame(data);
    Run("online");
    return "PUT /api/user/" + std::to_string(Api()->user.id);
  }
  int Refreshes() const {
    return proxy_->Count("POST /api/user/token") - proxy_->Count("POST /api/user/token/data");
  }
  void Lines(int n) {
    for (int i = 0; i < n; ++i) Analytics()->RecordLevelStart(1 + i % 9);
  }
  std::string Backup() const { return Base64Encode(progress().EncodeCloudRecord()); }
};

TEST_F(DeliveryTest, AReplyThatIsNotTheServersReceiptDeliversNothing) {
  const std::string put = Ready();
  ApiManager& api = *Api();
  // Something between the game and the server answers every PUT itself, with {"status":200}.
  proxy_->Set(FaultProxy::Mode::Status, 200, put);
  progress().BackupGameData();
  Lines(100);
  auto lines = Run("online");
  EXPECT_EQ(proxy_->Count(put), 2);
  EXPECT_EQ(lines.back()["backupPending"], true);
  EXPECT_EQ(api.user.savinAnalyticsData.size(), 100u) << "the batch is kept";
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM analytics_lines"), 0);

  proxy_->Set(FaultProxy::Mode::Pass);
  lines = Run("wait:31,online");
  EXPECT_EQ(lines.back()["backupPending"], false);
  EXPECT_EQ(lines.back()["analyticsPending"], 0);
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token), Backup());
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM analytics_lines"), 100);
}

TEST_F(DeliveryTest, EveryFailedBackupIsRetriedOnOneGrowingScheduleThatEnds) {
  const std::string put = Ready();
  ApiManager& api = *Api();
  struct Case {
    const char* name;
    FaultProxy::Mode mode;
    int status;
  };
  const Case cases[] = {
      {"400", FaultProxy::Mode::Status, 400},
      {"404", FaultProxy::Mode::Status, 404},
      {"302", FaultProxy::Mode::Status, 302},
      {"201", FaultProxy::Mode::Status, 201},
      {"500", FaultProxy::Mode::Status, 500},
      {"429", FaultProxy::Mode::Status, 429},
      {"200 that is no receipt", FaultProxy::Mode::Status, 200},
      {"garbage", FaultProxy::Mode::Garbage, 0},
  };
  Engine& e = bot_->app().engine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxy_->Set(c.mode, c.status, put);
    progress().BackupGameData();
    Run("online");
    // Game time runs fast between tries; each try is waited for at the wall clock's pace, so
    // the wait after an answer is what the game chose.
    std::vector<float> waits;
    float answered = e.time();
    int puts = proxy_->Count(put);
    while (e.time() - answered < 400) {
      e.Step();  // a frame at a time: an answer can come within a few
      if (api.http().InFlight() == 0) continue;
      const float sent = e.time();
      Run("online");
      if (proxy_->Count(put) == puts) continue;  // not a backup
      puts = proxy_->Count(put);
      waits.push_back(sent - answered);
      answered = e.time();
    }
    ASSERT_EQ(waits.size(), static_cast<std::size_t>(ApiManager::kMaxRetries)) << "then they end";
    for (std::size_t k = 0; k < waits.size(); ++k) {
      const float wait = *ApiManager::RetryWait(static_cast<int>(k) + 1);
      EXPECT_EQ(wait, 30.f * static_cast<float>(k + 1)) << "the waits grow";
      EXPECT_GE(waits[k], wait - 0.1f) << "retry " << k + 1;
      EXPECT_LE(waits[k], wait + 0.2f) << "retry " << k + 1;
    }
    EXPECT_TRUE(api.backupPending) << "the backup waits for the next one";
  }
  // The next backup, a new start of the schedule, goes through.
  proxy_->Set(FaultProxy::Mode::Pass);
  progress().BackupGameData();
  Run("online");
  EXPECT_FALSE(api.backupPending);
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token), Backup());
}

// A backend that refuses every PUT of this account, as one does when the path id is not the
// token's owner: each try costs one refresh and one resend, and no more until the next try.
TEST_F(DeliveryTest, ARefusedBackupOrUploadIsResentOnceWithANewTokenAndThenWaits) {
  struct Case {
    const char* name;
    int status;
    bool analytics;
  };
  const Case cases[] = {
      {"backup, 401", 401, false},
      {"backup, 403", 403, false},
      {"analytics, 401", 401, true},
      {"analytics, 403", 403, true},
  };
  int game = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    servicesFolder_ = "services" + std::to_string(++game);
    const std::string put = Ready("game" + std::to_string(game));
    ApiManager& api = *Api();
    proxy_->Set(FaultProxy::Mode::Status, c.status, put);
    auto trigger = [&] {
      if (c.analytics)
        Lines(100);
      else
        progress().BackupGameData();
    };
    const int puts = proxy_->Count(put), refreshes = Refreshes();
    trigger();
    auto lines = Run("online,wait:700,online");
    EXPECT_EQ(proxy_->Count(put), puts + 2);
    EXPECT_EQ(Refreshes(), refreshes + 1);
    EXPECT_EQ(lines.back()["backupPending"], !c.analytics);
    EXPECT_EQ(lines.back()["analyticsPending"], c.analytics ? 100 : 0);

    // The next backup, or the next full batch, is the next try.
    trigger();
    lines = Run("online");
    EXPECT_EQ(proxy_->Count(put), puts + 4);
    EXPECT_EQ(Refreshes(), refreshes + 2);
    EXPECT_EQ(lines.back()["analyticsPending"], c.analytics ? 200 : 0) << "nothing is lost";

    proxy_->Set(FaultProxy::Mode::Pass);
    trigger();
    lines = Run("online");
    EXPECT_EQ(lines.back()["backupPending"], false);
    EXPECT_EQ(lines.back()["analyticsPending"], 0);
    if (!c.analytics) {
      EXPECT_EQ(StoredBackup(api.user.id, api.user.token), Backup());
    }
  }
}

// Registration, token and takeover requests against a server that keeps failing them: each
// retries on its growing schedule and then stops.
TEST_F(DeliveryTest, TheAccountsRetriesEndToo) {
  // The player's account, kept in the game services of the phone "services".
  StartGame("owner");
  Run("online");
  ASSERT_NE(Api()->user.id, 0);
  struct Case {
    const char* name;
    std::string match;
    int status;
    std::string services;  // the phone: a fresh one registers, the owner's takes over
    bool dropToken;        // a backup then asks for a token first
  };
  const Case cases[] = {
      {"registration", "POST /api/user", 503, "fresh", false},
      {"takeover", "POST /api/user/token/data", 500, "services", false},
      {"token", "POST /api/user/token", 401, "fresh2", true},
  };
  int game = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    servicesFolder_ = c.services;
    if (c.dropToken) {
      StartGame("game" + std::to_string(++game));
      Run("online");
      Api()->user.token.clear();
    }
    proxy_->Set(FaultProxy::Mode::Status, c.status, c.match);
    const int before = proxy_->Count(c.match);
    if (c.dropToken)
      progress().BackupGameData();
    else
      StartGame("game" + std::to_string(++game));
    // Each round outlasts the longest wait, whenever the answer before it came: more rounds
    // than the schedule has tries.
    for (int i = 0; i < ApiManager::kMaxRetries + 3; ++i) Run("wait:600,online");
    EXPECT_EQ(proxy_->Count(c.match) - before, 1 + ApiManager::kMaxRetries);
    proxy_->Set(FaultProxy::Mode::Pass);
  }
}

}  // namespace
}  // namespace kelvo::testing
