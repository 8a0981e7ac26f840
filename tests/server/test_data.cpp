// Backups, analytics, referrals and the limits on them.
#include "server_fixture.h"

namespace kelvo::server::test {
namespace {

using DataTest = ServerTest;

std::string UserPath(const Account& a) {
  return "/api/user/" + std::to_string(a.id);
}

// The multiplier 7 is odd, so each run of 256 bytes holds every byte value once: index 0 gives 3,
// and index 219 gives 1536, which wraps to 0. The data thus includes NULs and bytes above 127, and
// is the same on each run.
std::string Bytes(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
  return s;
}

TEST_F(DataTest, BackupIsStoredByteForByteAndRestored) {
  Account a = Register();
  // 2048 is not a multiple of three, so the text ends in padding: 683 groups of four characters,
  // 2732 in all, with one "=".
  std::string data = Base64(Bytes(2048));
  Reply put = PutData(a, "gamedata", data);
  ASSERT_EQ(put.status, 200) << put.text;
  EXPECT_EQ(put.body["status"], 200);

  Reply get = Call("GET", UserPath(a), "Bearer " + a.token);
  ASSERT_EQ(get.status, 200);
  EXPECT_EQ(get.body["data"]["gamedata"]["data"], data);
  EXPECT_EQ(get.body["data"]["id"], a.id);
  // The same backup is also served to a caller with Basic credentials, one level deeper, under
  // "user".
  Reply both = Call("POST", "/api/user/token/data", BasicHeader(a.id, a.password));
  EXPECT_EQ(both.body["data"]["user"]["gamedata"]["data"], data);
}

TEST_F(DataTest, BackupsAreKeptInVersionsAndTheNewestIsServed) {
  Account a = Register();
  // Three more uploads than are kept, so the oldest must be trimmed. If 5 were kept, i would run
  // from 0 to 7 and "v7" would be the one served.
  for (int i = 0; i < settings_.backupVersions + 3; ++i) {
    ASSERT_EQ(PutData(a, "gamedata", Base64(std::string("v").append(std::to_string(i)))).status,
              200);
    // The clock moves after each upload, so every version has its own second and the last one was
    // stored at now_ - 1.
    now_ += 1;
  }
  EXPECT_EQ(storage_->BackupVersions(a.id), settings_.backupVersions);
  auto user = storage_->FindUser(a.id);
  EXPECT_EQ(user->backup,
            Base64(std::string("v").append(std::to_string(settings_.backupVersions + 2))));
  EXPECT_EQ(user->backupAt, now_ - 1);
}

TEST_F(DataTest, BackupsMustBeStrictBase64OfAtMost64KiB) {
  Account a = Register();
  // One good backup comes first, so the count at the end also shows that the refused ones neither
  // replaced it nor added a version.
  ASSERT_EQ(PutData(a, "gamedata", Base64("first")).status, 200);
  // Each text breaks one rule. "AB==" decodes to a single byte but leaves the unused bits 0001,
  // where strict Base64 wants zeros. The oversized case has 65537 bytes and encodes to 87384
  // characters, exactly as many as the 65536 bytes accepted below, so the length of the text alone
  // cannot tell them apart.
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"no padding", "AAE"},
      {"a line break", "AAEC\nAAEC"},
      {"a space", "AAEC AAEC"},
      {"the URL alphabet", "AA-_"},
      {"trailing bits", "AB=="},
      {"padding inside", "AA==AAEC"},
      {"too big", Base64(Bytes(64 * 1024 + 1))},
  };
  for (const auto& c : cases) {
    Reply r = PutData(a, "gamedata", c.data);
    EXPECT_EQ(r.status, 400) << c.what << ": " << r.text;
  }
  EXPECT_EQ(PutData(a, "gamedata", Base64(Bytes(64 * 1024))).status, 200) << "the limit itself";
  // The two versions are "first" and the one of exactly 64 KiB.
  EXPECT_EQ(storage_->BackupVersions(a.id), 2);
}

TEST_F(DataTest, OversizedBodiesAreRefusedWith413) {
  Account a = Register();
  // One byte past the limit, and not JSON either: the answer 413 instead of 400 shows that size is
  // judged before content.
  std::string huge(settings_.maxBody + 1, 'A');
  Reply r = Call("PUT", UserPath(a), "Bearer " + a.token, huge);
  EXPECT_EQ(r.status, 413);
  EXPECT_EQ(r.body["status"], 413);
  EXPECT_EQ(storage_->BackupVersions(a.id), 0);
}

TEST_F(DataTest, PutBodiesMustBeTheUpdateRecord) {
  Account a = Register();
  // Only the last case has a valid record. Its 415 therefore comes from the content type alone,
  // while the others fail with 400 on what the body holds.
  struct Case {
    const char* what;
    std::string body, contentType;
    int status;
  } cases[] = {
      {"not JSON", "type=gamedata", "application/json", 400},
      {"an array", R"(["gamedata","AAEC"])", "application/json", 400},
      {"no type", R"({"data":"AAEC"})", "application/json", 400},
      {"no data", R"({"type":"gamedata"})", "application/json", 400},
      {"another type", R"({"type":"GameData","data":"AAEC"})", "application/json", 400},
      {"a number as data", R"({"type":"gamedata","data":5})", "application/json", 400},
      {"null data", R"({"type":"gamedata","data":null})", "application/json", 400},
      {"no JSON content type", R"({"type":"gamedata","data":"AAEC"})", "text/plain", 415},
  };
  for (const auto& c : cases) {
    // Send takes the headers and the content type as arguments, so the app token and the bearer
    // token are given here by hand.
    Reply r =
        Send("PUT", UserPath(a), {{"token", kAppToken}, {"Authorization", "Bearer " + a.token}},
             c.body, c.contentType);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.text;
  }
  EXPECT_EQ(storage_->BackupVersions(a.id), 0);
}

// Builds the lines for the half-open range from..to, numbered from one: Lines(0, 2) is
// "0:1000:ls:1|0:1000:ls:2". Overlapping ranges repeat the same text, which is how the tests below
// imitate a resend. An empty range gives an empty string.
std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) {
    if (!out.empty()) out += '|';
    out += "0:1000:ls:" + std::to_string(i + 1);
  }
  return out;
}

TEST_F(DataTest, AnalyticsDropsBadLinesAndStillAcknowledges) {
  Account a = Register();
  // Five pieces: the first two are stored, and the SQL text, the unknown "xx" and the empty piece
  // after the last bar are dropped.
  Reply r = PutData(a, "analytics", "0:1000:ls:1|0:1000:gh:2:12|DROP TABLE users|0:1000:xx:1|");
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["data"]["stored"], 2);
  EXPECT_EQ(r.body["data"]["dropped"], 3);
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 2);
  EXPECT_EQ(PutData(a, "analytics", "").status, 200) << "an empty batch is acknowledged";
}

TEST_F(DataTest, AResentBatchIsNotStoredTwice) {
  Account a = Register();
  ASSERT_EQ(PutData(a, "analytics", Lines(0, 100)).status, 200);
  // The acknowledgment was lost: the same lines come again, alone and then with 100 new ones.
  Reply again = PutData(a, "analytics", Lines(0, 100));
  EXPECT_EQ(again.body["data"]["stored"], 0);
  EXPECT_EQ(again.body["data"]["skipped"], 100);
  // The first 100 lines are the ones already stored, so only 101 to 200 are added.
  Reply more = PutData(a, "analytics", Lines(0, 200));
  EXPECT_EQ(more.body["data"]["stored"], 100);
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 200);
  // Repeated lines are real events when they are not a resend.
  EXPECT_EQ(PutData(a, "analytics", Lines(0, 1)).body["data"]["stored"], 1);
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 201);
}

// Caps small enough to reach by hand. Fewer lines are kept (15) than a day allows (25), so the
// day's use cannot be read from the number of lines still stored.
class AnalyticsCapTest : public ServerTest {
 protected:
  void Configure(ApiSettings& s) override {
    s.analyticsLinesPerRequest = 10;
    s.analytics.linesPerDay = 25;
    s.analytics.linesKept = 15;
  }
};

TEST_F(AnalyticsCapTest, LinesAreCappedAnUploadAndADayAndKeptToTheNewest) {
  Account a = Register();
  // One line over the cap refuses the whole batch; its first ten lines are not stored.
  Reply big = PutData(a, "analytics", Lines(0, 11));
  EXPECT_EQ(big.status, 429);
  EXPECT_EQ(big.body["error"], "at most 10 analytics lines a request");
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 0);

  ASSERT_EQ(PutData(a, "analytics", Lines(0, 10)).body["data"]["stored"], 10);
  ASSERT_EQ(PutData(a, "analytics", Lines(10, 20)).body["data"]["stored"], 10);
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 15) << "only the newest are kept";
  // The day stands at 20 of 25. Five of these lines would still fit, but the batch is refused
  // whole.
  Reply over = PutData(a, "analytics", Lines(20, 30));
  EXPECT_EQ(over.status, 429) << "30 lines would pass the day's 25";
  EXPECT_EQ(over.body["error"], "at most 25 analytics lines an account a day");
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 15);
  EXPECT_EQ(PutData(a, "analytics", Lines(10, 20)).status, 200)
      << "a resent batch stores nothing, so it passes no cap";
  EXPECT_EQ(PutData(a, "analytics", Lines(20, 25)).body["data"]["stored"], 5) << "up to the cap";
  EXPECT_EQ(PutData(a, "analytics", Lines(25, 26)).status, 429);
  Account b = Register();
  EXPECT_EQ(PutData(b, "analytics", Lines(0, 10)).status, 200) << "the cap is an account's";
  now_ += kDay;
  // The clock has moved a day since the old token was issued, so a new one is fetched before the
  // next upload.
  a.token = Call("POST", "/api/user/token", BasicHeader(a.id, a.password)).body["data"]["token"];
  EXPECT_EQ(PutData(a, "analytics", Lines(25, 35)).body["data"]["stored"], 10) << "a new day";
  EXPECT_EQ(storage_->AnalyticsLineCount(a.id), 15);
}

class ReferTest : public ServerTest {
 protected:
  // The account a is the one being referred, and its own token signs the call. The referrer is a
  // string so that tests can also pass malformed ids.
  Reply Refer(const Account& a, const std::string& referrer) {
    return Call("POST", "/api/user/refer/" + referrer, "Bearer " + a.token);
  }
  Reply Counts(const Account& a) { return Call("GET", UserPath(a) + "/ref", "Bearer " + a.token); }
};

TEST_F(ReferTest, AReferredAccountCreditsItsReferrerOnce) {
  Account referrer = Register();
  Account a = Register();
  Account b = Register();
  Reply r = Refer(a, std::to_string(referrer.id));
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["data"]["id"], a.id);
  EXPECT_EQ(r.body["data"]["token"].get<std::string>().size(), 64u);
  EXPECT_EQ(Refer(a, std::to_string(referrer.id)).status, 200) << "repeating is harmless";
  // The answer is 200 even though nothing is recorded; the count of 0 for b further down proves
  // it.
  EXPECT_EQ(Refer(a, std::to_string(b.id)).status, 200) << "a second referrer is not recorded";
  EXPECT_EQ(Refer(b, std::to_string(referrer.id)).status, 200);

  Reply counts = Counts(referrer);
  ASSERT_EQ(counts.status, 200);
  // One for a and one for b; the repeated call from a adds nothing.
  EXPECT_EQ(counts.body["data"]["referred_to"], 2);
  EXPECT_EQ(counts.body["data"]["referred"], false);
  EXPECT_EQ(Counts(a).body["data"]["referred"], true);
  EXPECT_EQ(Counts(b).body["data"]["referred_to"], 0);
  EXPECT_EQ(storage_->FindUser(a.id)->referredTo, 0);
}

TEST_F(ReferTest, SelfUnknownAndMalformedReferrersAreRefused) {
  Account a = Register();
  EXPECT_EQ(Refer(a, std::to_string(a.id)).status, 400);
  EXPECT_EQ(Refer(a, "999999").status, 404);
  // Any 4xx will do here. The list covers a sign, a leading zero, an exponent, letters, a number
  // past 32 bits and an encoded trailing space.
  for (const char* bad : {"-1000", "01000", "1e3", "abc", "99999999999", "1000%20"}) {
    EXPECT_EQ(Refer(a, bad).status / 100, 4) << bad;
  }
  EXPECT_FALSE(storage_->FindUser(a.id)->referred);
}

class RateLimitTest : public ServerTest {
 protected:
  // Low limits, with fewer password checks than requests, so that the first runs out while the
  // second still has room.
  void Configure(ApiSettings& s) override {
    s.ratePerAddress = 8;
    s.passwordChecksPerAddress = 3;
  }
};

TEST_F(RateLimitTest, PasswordChecksAndAllRequestsAreLimitedPerAddressAMinute) {
  Account a = Register();  // one password check and one request
  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(a.id, a.password)).status, 200);
  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(a.id, "wrongpassword")).status, 401);
  // The password is right, but this is the fourth check after the registration, the login and the
  // failed login, so it is refused.
  Reply limited = Call("POST", "/api/user/token", BasicHeader(a.id, a.password));
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.body["status"], 429);
  // Tokens still work until the address's own limit is spent.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Call("GET", UserPath(a), "Bearer " + a.token).status, 200);
  // Refused requests count too: the registration, three logins and four reads make 8, and this is
  // the ninth.
  EXPECT_EQ(Call("GET", UserPath(a), "Bearer " + a.token).status, 429);
  now_ += 60;
  EXPECT_EQ(Call("GET", UserPath(a), "Bearer " + a.token).status, 200) << "a new minute";
}

class AccountRateLimitTest : public ServerTest {
 protected:
  // The limit on referrals is lower than the one on requests, so each can be reached on its own.
  void Configure(ApiSettings& s) override {
    s.ratePerAccount = 3;
    s.refersPerAccount = 1;
  }
};

TEST_F(AccountRateLimitTest, OneAccountIsLimitedWhateverItsAddress) {
  Account a = Register();
  Account b = Register();
  EXPECT_EQ(Call("POST", "/api/user/refer/" + std::to_string(b.id), "Bearer " + a.token).status,
            200);
  EXPECT_EQ(Call("POST", "/api/user/refer/" + std::to_string(b.id), "Bearer " + a.token).status,
            429);
  EXPECT_EQ(Call("GET", UserPath(a), "Bearer " + a.token).status, 200);
  // The account's fourth request: the refused referral used up one of the three.
  EXPECT_EQ(Call("GET", UserPath(a), "Bearer " + a.token).status, 429);
  EXPECT_EQ(Call("GET", UserPath(b), "Bearer " + b.token).status, 200) << "others are not held up";
}

}  // namespace
}  // namespace kelvo::server::test
