// The backend client without a server: how response bodies change the account record (and
// when they must not), one registration at a time, a takeover's clean slate, and the bounded
// analytics lists.
#include <gtest/gtest.h>

#include <memory>

#include "app/managers.h"
#include "online/api_manager.h"
#include "online/api_records.h"
#include "platform/core/engine.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace kelvo {
namespace {

// Gives each test a new engine holding just the ApiManager. No test steps the engine, so replies
// are played by passing bodies straight to the parse methods. The api pointer belongs to the
// engine and is valid only as long as it.
class ApiManagerTest : public ::testing::Test {
 protected:
  ApiManagerTest() {
    engine = std::make_unique<Engine>();
    api = &AddManager<ApiManager>(*engine, "ApiManager");
  }
  // Tells only that the account file exists, not what is in it.
  bool Saved() const { return FileExists(ApiManager::UserFilePath()); }

  std::unique_ptr<Engine> engine;
  ApiManager* api = nullptr;
};

TEST_F(ApiManagerTest, TokenBodiesThatDoNotReadChangeNothing) {
  struct Case {
    const char* body;
    bool applies;
  };
  // The first two rows show that the status is not needed and that unknown members are ignored. An
  // id of 99999999999 does not fit an int and is refused, not cut down to some other account.
  const Case cases[] = {
      {R"({"status":200,"data":{"id":1234,"token":"t1","refresh_token":"r1"}})", true},
      {R"({"data":{"id":1234,"token":"t1","refresh_token":"r1","extra":[1]}})", true},
      {"<html>oops</html>", false},
      {"", false},
      {R"({"status":200})", false},                                       // no data record
      {R"({"data":"x"})", false},                                         // not a record
      {R"({"data":{"id":"1234","token":"t1"}})", false},                  // wrong type
      {R"({"data":{"id":1234,"token":""}})", false},                      // no token at all
      {R"({"data":{"id":99999999999,"token":"t1"}})", false},             // out of range
      {R"({"data":{"id":0,"token":"t1","refresh_token":"r1"}})", false},  // no id to register
  };
  for (const auto& c : cases) {
    // A blank record for each case, so an id or token from the row before cannot pass for this
    // one's.
    api->user = UserApiData{};
    int raised = 0;
    auto token = api->signInSuccess.Add([&] { ++raised; });
    EXPECT_EQ(api->ParseTokenData(c.body, true), c.applies) << c.body;
    // The handler holds a reference to the local counter, so it must go before the counter does.
    api->signInSuccess.Remove(token);
    EXPECT_EQ(api->user.id, c.applies ? 1234 : 0) << c.body;
    EXPECT_EQ(api->user.token, c.applies ? "t1" : "") << c.body;
    EXPECT_EQ(raised, c.applies ? 1 : 0) << c.body;
    EXPECT_EQ(Saved(), c.applies) << c.body;
    std::error_code ec;
    // Without this, the file from an accepted body would make Saved() true for the refused ones
    // after it.
    std::filesystem::remove(ApiManager::UserFilePath(), ec);
  }
}

// The second argument decides whether the reply's id is taken: with true above it becomes the
// account's id, with false the 5 is ignored while the tokens are still stored.
TEST_F(ApiManagerTest, ATokenReplyForAnExistingAccountKeepsItsId) {
  api->user.id = 77;
  EXPECT_TRUE(api->ParseTokenData(R"({"data":{"id":5,"token":"a","refresh_token":"b"}})", false));
  EXPECT_EQ(api->user.id, 77);
  EXPECT_EQ(api->user.refreshToken, "b");
}

// The body is applied member by member with no rollback, so a refused one may have changed the
// record in memory; the file is written only when the whole body reads.
TEST_F(ApiManagerTest, GameDataBodiesStopAtTheirFirstFault) {
  api->user.id = 77;
  api->user.referredTo = 5;
  // An absent backup record cannot be read: the referral data before it stays, nothing is saved.
  EXPECT_FALSE(api->ParseGameData(R"({"data":{"referred":true,"referred_to":2}})"));
  EXPECT_EQ(api->user.referredTo, 2) << "may go down";
  EXPECT_FALSE(Saved());
  EXPECT_FALSE(api->ParseGameData(R"({"data":{"gamedata":{"data":"not base64!"}}})"));
  EXPECT_FALSE(Saved());
  // An empty backup is valid, unlike an absent one or one that does not decode.
  EXPECT_TRUE(api->ParseGameData(R"({"data":{"gamedata":{"data":""},"referred_to":3}})"));
  EXPECT_EQ(api->user.referredTo, 3);
  EXPECT_TRUE(Saved());
  // A count beyond 64 signed bits is no count at all, not -1 wrapped round.
  EXPECT_FALSE(api->ParseGameData(
      R"({"data":{"gamedata":{"data":""},"referred_to":18446744073709551615}})"));
  // 18446744073709551615 is 2^64 - 1, which would become -1 as a signed number; the earlier 3 has
  // to stay.
  EXPECT_EQ(api->user.referredTo, 3);
  // The takeover's reply needs its tokens and its user record.
  EXPECT_FALSE(api->ParseTokenUserData(R"({"data":{"user":{"gamedata":{"data":""}}}})"));
  EXPECT_TRUE(api->ParseTokenUserData(
      R"({"data":{"token":{"token":"t","refresh_token":"r"},"user":{"gamedata":{"data":""}}}})"));
  EXPECT_EQ(api->user.token, "t");
}

TEST_F(ApiManagerTest, OneRegistrationAtATime) {
  api->RegisterNewUser();
  // A copy, because the second call could overwrite the member it is compared with.
  const std::string password = api->user.password;
  EXPECT_EQ(password.size(), 12u);
  for (char ch : password) EXPECT_TRUE(std::isdigit(ch) || std::islower(ch)) << password;
  api->RegisterNewUser();
  // With no step in between, no reply has been handled and the first registration is still open.
  EXPECT_TRUE(api->registering());
  EXPECT_EQ(api->http().InFlight(), 1) << "the second call sends nothing";
  EXPECT_EQ(api->user.password, password) << "and keeps the password the first one sent";
}

TEST_F(ApiManagerTest, ATakeoverDropsTheOldTokensAndHoldsBackBackups) {
  api->user.id = 1001;
  api->user.password = "p";
  // Filled in so that the empty tokens below prove they were cleared.
  api->user.token = "old";
  api->user.refreshToken = "oldr";
  api->TakeOverAccount(2002, "abcdefghijkl");
  EXPECT_EQ(api->user.id, 2002);
  EXPECT_TRUE(api->user.token.empty());
  EXPECT_TRUE(api->user.refreshToken.empty());
  EXPECT_TRUE(api->takeoverPending);
  EXPECT_EQ(Prefs::Instance().GetInt(ApiManager::_takeoverPending), 1) << "survives a restart";
  // The takeover may have a request of its own under way, so the check is that the number does not
  // grow, not that it is zero.
  const int inFlight = api->http().InFlight();
  std::string message;
  auto token = api->backupRestoreResult.Add([&](const std::string& m, bool) { message = m; });
  api->UpdateGameData({1, 2, 3});
  api->backupRestoreResult.Remove(token);
  EXPECT_EQ(api->http().InFlight(), inFlight) << "no backup while the takeover runs";
  EXPECT_EQ(message, ApiManager::backupFail);
  // The refused backup is not forgotten: the flag is set in memory and in the preferences, so it
  // is still owed after a restart.
  EXPECT_TRUE(api->backupPending);
  EXPECT_EQ(Prefs::Instance().GetInt(ApiManager::_backupPending), 1);
}

TEST_F(ApiManagerTest, AnalyticsListsStayBoundedDroppingTheOldestFirst) {
  // No account: nothing is sent, and the lists still never pass their bound.
  api->user.savinAnalyticsData = {"0:0:ls:1", "0:0:ls:2"};
  const std::size_t max = ApiManager::kMaxAnalyticsLines;
  for (std::size_t i = 0; i < max + 10; ++i)
    api->UpdateAnalyticsData("0:0:lq:" + std::to_string(i));
  // One bound covers both lists together, not each on its own.
  EXPECT_EQ(api->user.analyticsData.size() + api->user.savinAnalyticsData.size(), max);
  EXPECT_TRUE(api->user.savinAnalyticsData.empty()) << "the oldest, unacknowledged lines go first";
  EXPECT_EQ(api->user.analyticsData.front(), "0:0:lq:10");
  // Two old lines plus max + 10 new ones is 12 too many: the two waiting lines go, then numbers 0
  // to 9, which leaves 10 in front.
  EXPECT_EQ(api->analyticsDropped, 12);
  EXPECT_EQ(Prefs::Instance().GetInt(ApiManager::_analyticsDropped), 12);
}

TEST(ApiReceiptTest, OnlyTheServersOwnReceiptCountsAsDelivered) {
  struct Case {
    const char* body;
    bool backup, analytics;  // a receipt for account 42's backup, for its upload of 5 lines
  };
  // For the upload, stored, skipped and dropped must be whole, non-negative numbers that add up to
  // the 5 lines sent, as 2 + 2 + 1 does. The row with -1 and 6 also sums to 5, and the one with
  // 18446744073709551615 and 6 would wrap round to 5 in 64 bits, so each number has to be checked
  // before adding.
  const Case cases[] = {
      {R"({"status":200,"data":{"id":42}})", true, false},
      {R"({"status":200,"data":{"id":42,"stored":5,"skipped":0,"dropped":0}})", true, true},
      {R"({"data":{"id":42,"stored":2,"skipped":2,"dropped":1,"more":[]}})", true, true},
      {R"({"status":200,"message":"injected"})", false, false},
      {R"({"status":200})", false, false},
      {R"({"status":200,"data":{}})", false, false},
      {R"({"status":200,"data":{"id":43,"stored":5,"skipped":0,"dropped":0}})", false, false},
      {R"({"status":200,"data":{"id":"42"}})", false, false},
      {R"({"status":200,"data":[42]})", false, false},
      {R"({"data":{"id":42,"stored":4,"skipped":0,"dropped":0}})", true, false},  // a line short
      {R"({"data":{"id":42,"stored":6,"skipped":0,"dropped":0}})", true, false},
      {R"({"data":{"id":42,"stored":5,"skipped":0}})", true, false},
      {R"({"data":{"id":42,"stored":-1,"skipped":6,"dropped":0}})", true, false},
      {R"({"data":{"id":42,"stored":5.0,"skipped":0,"dropped":0}})", true, false},
      {R"({"data":{"id":42,"stored":18446744073709551615,"skipped":6,"dropped":0}})", true, false},
      {"<html>ok</html>", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBackupReceipt(c.body, 42), c.backup) << c.body;
    EXPECT_EQ(IsAnalyticsReceipt(c.body, 42, 5), c.analytics) << c.body;
  }
  // The ids match here, yet 0 means no account and is refused.
  EXPECT_FALSE(IsBackupReceipt(R"({"data":{"id":0}})", 0)) << "no account, no receipt";
}

// The wait is failures times step, held at 600 seconds: 3 x 120 gives 360. No failures counts as
// one, and past the last retry there is no wait at all.
TEST(ApiRetryTest, WaitsGrowAStepAFailureUpToTenMinutesAndEndAfterTheLastRetry) {
  struct Case {
    int failures;
    float step;
    std::optional<float> wait;
  };
  // The rows using it hold for a limit from 5 to 20: 30 x last must not pass the cap of 600, and
  // 120 x last must reach it.
  const int last = ApiManager::kMaxRetries;
  const Case cases[] = {
      {0, 30, 30},
      {1, 30, 30},
      {2, 30, 60},
      {last, 30, 30.f * last},
      {1, 120, 120},
      {3, 120, 360},
      {last, 120, 600},  // the cap
      {last + 1, 30, std::nullopt},
      {500, 120, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApiManager::RetryWait(c.failures, c.step), c.wait)
        << c.failures << " failures, step " << c.step;
}

}  // namespace
}  // namespace kelvo
