// Faults on the way to the server and from it: expired and refused tokens, busy and broken
// servers, dead and hanging ones, batches whose answer never arrived, and the server's rules.
#include <fstream>

#include "app/game_app.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "online_fixture.h"
#include "platform/services/base64.h"
#include "platform/ui/ui.h"
#include "state/build_settings.h"
#include "state/parts.h"

namespace kelvo::testing {
namespace {

// Returns a placeholder when the strip is missing, so a comparison fails with a readable text
// instead of a null pointer.
std::string StripText(Bot& bot) {
  GameObject* o = bot.app().engine().FindObject("BottomText");
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no strip>";
}

// The server's clock is moved on by a file it reads, so token lifetimes pass without waiting
// and a loaded machine cannot expire a token a step early.
class ShortTokensTest : public OnlineTest {
 protected:
  // The two lifetimes, 60 s and 600 s, lie far enough apart for a clock step between them to
  // expire the access token alone. SetUp calls this after it has set dir_, so the path is
  // complete.
  std::vector<std::string> ServerFlags() const override {
    return {"--access-ttl",    "60", "--refresh-ttl",       "600",
            "--refresh-grace", "0",  "--clock-offset-file", dir_ + "/clock"};
  }
  // Steps add up: after 120 and then 1000 the file holds 1120. Each write replaces the old number,
  // and the temporary stream closes at the end of the statement, so the value is on disk before
  // the next request.
  void MoveServerClock(int seconds) {
    offset_ += seconds;
    std::ofstream(dir_ + "/clock") << offset_ << "\n";
  }
  int offset_ = 0;
};

TEST_F(ShortTokensTest, AnExpiredTokenIsRefreshedARefusedRefreshFallsBackToThePassword) {
  StartGame("a");
  Run("online");
  ApiManager& api = *Api();
  ASSERT_FALSE(api.user.token.empty());
  // A copy, because the refresh replaces the token in place.
  const std::string first = api.user.token;
  const std::string token = "POST /api/user/token";
  // The start already made token requests that match this prefix, so the checks below count from
  // here.
  const int before = proxy_->Count(token);

  MoveServerClock(120);  // the access token has expired, the refresh token not yet
  progress().BackupGameData();
  Run("online");
  EXPECT_EQ(proxy_->Count(token), before + 1) << "a refresh";
  EXPECT_NE(api.user.token, first);
  EXPECT_FALSE(api.backupPending) << "the backup went again with the new token";

  // The tokens in use were issued at offset 120. At 1120 they are 1000 s old, past both 60 and
  // 600, so the refresh is refused and the password has to serve.
  MoveServerClock(1000);  // now the refresh token has expired too
  progress().BackupGameData();
  Run("online");
  EXPECT_EQ(proxy_->Count(token), before + 3) << "a refused refresh, then the password";
  EXPECT_FALSE(api.backupPending);
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token),
            Base64Encode(progress().EncodeCloudRecord()));
}

// Follows one takeover through three failures and a success. The waits are 30, 60 and 90 s, and
// each is checked by stopping just short of it or just past it.
TEST_F(OnlineTest, BusyAndBrokenServersShowTheirTextsTheTakeoverRetriesWithGrowingWaits) {
  StartGame("a");
  Run("online");
  const int id = Api()->user.id;

  const std::string takeover = "POST /api/user/token/data";
  // Set before "b" starts, because the takeover goes out at the start. "b" shares the services
  // folder of "a" and so finds its account there.
  proxy_->Set(FaultProxy::Mode::Status, 500, takeover);
  Bot& bot = StartGame("b");
  Run("open:User,online");
  EXPECT_EQ(proxy_->Count(takeover), 1);
  EXPECT_EQ(StripText(bot), ApiManager::serverError);

  // Changed while the game waits, so the second try gets a different status and the strip must
  // change its text.
  proxy_->Set(FaultProxy::Mode::Status, 429, takeover);
  Run("wait:29,online");
  EXPECT_EQ(proxy_->Count(takeover), 1) << "the first wait is 30 s";
  // 29 + 2 = 31 s since the first failure, just past the wait of 30 s.
  Run("wait:2,online");
  EXPECT_EQ(proxy_->Count(takeover), 2);
  EXPECT_EQ(StripText(bot), ApiManager::tooManyRequests);
  Run("wait:58,online");
  EXPECT_EQ(proxy_->Count(takeover), 2) << "the second wait is 60 s";
  // 58 + 3 = 61 s since the second failure, past the wait of 60 s.
  Run("wait:3,online");
  EXPECT_EQ(proxy_->Count(takeover), 3);

  proxy_->Set(FaultProxy::Mode::Pass);
  // The third wait is 90 s, so this reaches the fourth try, the first one let through.
  Run("wait:91,online");
  EXPECT_EQ(proxy_->Count(takeover), 4);
  EXPECT_EQ(Api()->user.id, id);
  EXPECT_FALSE(Api()->user.token.empty());
  EXPECT_EQ(Api()->takeoverFailures, 0) << "a success resets the waits";
  EXPECT_EQ(StripText(bot), ApiManager::restoreSuccess);
}

// One backup and more than one batch of analytics go through three kinds of failure in a row. The
// script waits of 31, 61, 91 and 121 s each pass one step of the schedule, which grows by 30 s a
// try.
TEST_F(OnlineTest, DeadHangingAndGarbageServersLoseNothingAndEverythingArrivesLater) {
  Bot& bot = StartGame("a");
  Run("online");
  ApiManager& api = *Api();

  // Dead: every connection is refused. A won level and 150 analytics lines wait.
  proxy_->Down();
  ASSERT_EQ(bot.Play(3).outcome, "won");
  // 150 lines are more than the 100 of a full batch, so one delivered batch does not empty the
  // queue.
  for (int i = 0; i < 150; ++i) Analytics()->RecordLevelStart(1);
  auto lines = Run("home,wait:1,open:User,press:BackupButton,online");
  EXPECT_TRUE(api.backupPending);
  EXPECT_EQ(lines.back()["backupPending"], true);
  // At least 150, not exactly: the game may record lines of its own besides these.
  EXPECT_GE(lines.back()["analyticsPending"].get<int>(), 150);
  EXPECT_EQ(StripText(bot), "No connection to the server. Trying again in 30 s.");

  // Hanging: the request runs into its time-out while the game keeps drawing frames.
  proxy_->Up();
  proxy_->Set(FaultProxy::Mode::Hang);
  // The time-out set in StartGame is 3 s in total, so the hanging request ends as a failure and
  // the schedule goes on.
  Run("wait:31,online");
  EXPECT_TRUE(api.backupPending);

  // Garbage: a 200 that does not read is no success.
  proxy_->Set(FaultProxy::Mode::Garbage);
  Run("wait:61,online");
  EXPECT_TRUE(api.backupPending);
  EXPECT_EQ(StripText(bot), ApiManager::serverError);

  proxy_->Set(FaultProxy::Mode::Pass);
  lines = Run("wait:91,online,wait:121,online");
  EXPECT_FALSE(api.backupPending);
  EXPECT_EQ(lines.back()["analyticsPending"], 0);
  // A frame that waited for the hanging request would take up to the 3 s time-out, far above 50
  // ms.
  EXPECT_LT(lines.back()["maxFrameMs"].get<double>(), 50) << "no frame waited on the network";
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token),
            Base64Encode(progress().EncodeCloudRecord()));
  EXPECT_GE(CountRows("SELECT COUNT(*) FROM analytics_lines"), 150);
}

// The pending backup has to survive on disk: the second game is a new object that shares nothing
// with the first but the folders.
TEST_F(OnlineTest, ABackupThatFailedIsSentAfterARestart) {
  StartGame("a");
  Run("online");
  proxy_->Down();
  progress().BackupGameData();
  Run("online");
  // Checked before EndGame, after which Api() returns null.
  EXPECT_TRUE(Api()->backupPending);
  EndGame();

  // The proxy listens again before the new game starts, so the server can be reached from its
  // first request on.
  proxy_->Up();
  StartGame("a");
  Run("wait:11,online");
  ApiManager& api = *Api();
  EXPECT_FALSE(api.backupPending);
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token),
            Base64Encode(progress().EncodeCloudRecord()));
}

// Here the fault matches just this account's PUT, so other requests pass and the counts of 1 and 2
// are tries of the backup alone.
TEST_F(OnlineTest, ABackupAnsweredWithGarbageStaysPendingAndGoesAgain) {
  Bot& bot = StartGame("a");
  Run("online");
  ApiManager& api = *Api();
  const std::string put = "PUT /api/user/" + std::to_string(api.user.id);
  proxy_->Set(FaultProxy::Mode::Garbage, 0, put);
  Run("home,wait:1,open:User,press:BackupButton,online");
  EXPECT_EQ(proxy_->Count(put), 1);
  EXPECT_TRUE(api.backupPending) << "a 200 that does not read is no success";
  EXPECT_EQ(StripText(bot), "The server had a problem. Trying again in 30 s.");

  // The strip announced 30 s; 31 s is enough for the one retry, which makes the second PUT.
  proxy_->Set(FaultProxy::Mode::Pass);
  Run("wait:31,online");
  EXPECT_EQ(proxy_->Count(put), 2);
  EXPECT_FALSE(api.backupPending);
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token),
            Base64Encode(progress().EncodeCloudRecord()));
}

// The unclear case of a delivery: the server has the lines but the game has no receipt. The game
// must send them again, and the server must recognise the repeat.
TEST_F(OnlineTest, AnAnalyticsBatchWhoseAnswerWasLostIsSentAgainAndStoredOnce) {
  StartGame("a");
  Run("online");
  const int id = Api()->user.id;
  // The server stores the batch, but its answer is cut short on the way back.
  proxy_->Set(FaultProxy::Mode::Truncate, 0, "PUT /api/user/" + std::to_string(id));
  // 100 lines make one full batch, which triggers the upload without further help.
  for (int i = 0; i < 100; ++i) Analytics()->RecordHint(1 + i % 7);
  Run("online");
  // The lines stay in the queue until a receipt arrives, so the cut answer leaves the full 100.
  EXPECT_EQ(Api()->user.savinAnalyticsData.size(), 100u);

  proxy_->Set(FaultProxy::Mode::Pass);
  Run("wait:31,online");
  EXPECT_TRUE(Api()->user.savinAnalyticsData.empty());
  // Two uploads of 100 lines but 100 rows below: the second was accepted without being stored
  // again.
  EXPECT_EQ(proxy_->Count("PUT /api/user/" + std::to_string(id)), 2);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM analytics_lines"), 100) << "nothing stored twice";
}

TEST_F(OnlineTest, TheServerRefusesOtherAccountsMissingCredentialsAndOversizedBodies) {
  StartGame("a");
  Run("online");
  ApiManager& api = *Api();
  const std::string app = Settings().apiToken;
  const std::string mine = "/api/user/" + std::to_string(api.user.id);
  // A second account, registered by hand.
  const std::string basic =
      "Basic " + Base64Encode(std::string(R"({"id":0,"game":"kelvo","password":"abcdefghijkl"})"));
  // Sent by Direct, so it neither passes the proxy nor touches the running game, whose own account
  // stays the one in `api`.
  Reply other = Direct("POST", "/api/user", {{"token", app}, {"Authorization", basic}});
  ASSERT_EQ(other.status, 200) << other.body;
  const int otherId = nlohmann::json::parse(other.body)["data"]["id"];

  const std::string bearer = "Bearer " + api.user.token;
  // The token is valid but belongs to another id, hence 403; the missing credentials below get 401
  // or 400 instead.
  EXPECT_EQ(Direct("GET", "/api/user/" + std::to_string(otherId),
                   {{"token", app}, {"Authorization", bearer}})
                .status,
            403);
  const int noAuth = Direct("GET", mine, {{"token", app}}).status;
  EXPECT_TRUE(noAuth == 401 || noAuth == 400) << noAuth;
  EXPECT_EQ(Direct("GET", mine, {{"Authorization", bearer}}).status, 400) << "no app token";
  // 2 << 20 is 2,097,152 characters of data, so with the JSON around it the body is just over 2
  // MiB. Token and path are right, which leaves the size as the reason for the refusal.
  const std::string huge = R"({"type":"gamedata","data":")" + std::string(2 << 20, 'A') + "\"}";
  EXPECT_EQ(Direct("PUT", mine, {{"token", app}, {"Authorization", bearer}}, huge).status, 413);
}

}  // namespace
}  // namespace kelvo::testing
