// A table of hostile requests: each gets a clean 4xx with the error record, and nothing stored
// changes.
#include "server_fixture.h"

namespace kelvo::server::test {
namespace {

class HostileTest : public ServerTest {
 protected:
  // The base SetUp has to run first, because Register and the calls after it use what it prepares.
  // Both accounts then get a history (a backup, two analytics lines and a referral from a_ to b_),
  // so a request that erased or altered any of it would show. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    ServerTest::SetUp();
    a_ = Register();
    b_ = Register();
    ASSERT_EQ(PutData(a_, "gamedata", Base64("progress of a")).status, 200);
    ASSERT_EQ(PutData(a_, "analytics", "0:1000:ls:1|0:1000:lc:1").status, 200);
    ASSERT_EQ(Call("POST", "/api/user/refer/" + std::to_string(b_.id), "Bearer " + a_.token).status,
              200);
  }

  // Everything a request could have changed.
  std::string Snapshot() {
    json out = json::array();
    // Both accounts are read, since a request signed by a_ might reach the data of b_.
    for (const Account* acc : {&a_, &b_}) {
      auto u = storage_->FindUser(acc->id);
      // The version count stands beside the backup itself, so storing the same text again would
      // still make a difference.
      out.push_back({u->game, u->passwordHash, u->referred, u->referredTo, u->backup, u->updatedAt,
                     storage_->BackupVersions(acc->id), storage_->AnalyticsLineCount(acc->id)});
    }
    // b_ was registered last, so an account created by a hostile request would turn up under the
    // next id.
    out.push_back(storage_->FindUser(b_.id + 1).has_value());
    return out.dump();
  }

  Account a_, b_;
};

// Encodes whatever text it is given, so a case can send a credential with missing members, wrong
// types or no object at all. BasicHeader serves the cases where only the id or the password is
// odd.
std::string Basic(const std::string& jsonText) {
  return "Basic " + Base64(jsonText);
}

TEST_F(HostileTest, EveryHostileRequestGetsACleanClientErrorAndChangesNothing) {
  const std::string a = std::to_string(a_.id);
  const std::string bearer = "Bearer " + a_.token;
  // Taken once before the table runs; every case must leave the state equal to it.
  const std::string before = Snapshot();
  // 100000 brackets that are never closed. A parser that recursed for each one without a limit
  // could run out of stack.
  const std::string deep(100000, '[');
  const std::string sql = "'; DROP TABLE users; --";

  // Many cases would pass under a lenient reading. 2147483648 is one past the largest signed
  // 32-bit number, and 18446744073709551617 is 2^64 + 1, which would wrap to 1. The
  // percent-encoded digits spell 1000 in full-width characters. The negative login carries the
  // real password of a_, so dropping the sign would let it in. A parser that stopped at a NUL
  // would accept the bodies with one after the record; they are built as std::string to keep that
  // NUL. White space after the record, which JSON itself allows, is refused as well.
  struct Case {
    const char* what;
    std::string method, path, auth, body;
  } cases[] = {
      // SQL in every field
      {"SQL in the game", "POST", "/api/user",
       Basic(R"({"id":0,"game":"kelvo' OR '1'='1","password":"abcdefghij12"})"), ""},
      {"SQL in the password", "POST", "/api/user",
       Basic(R"({"id":0,"game":"kelvo","password":"' OR 1=1; --"})"), ""},
      {"SQL in a login password", "POST", "/api/user/token", BasicHeader(a_.id, "' OR '1'='1"), ""},
      {"SQL as the id", "POST", "/api/user/token",
       Basic(R"({"id":"1000 OR 1=1","game":"kelvo","password":"x"})"), ""},
      {"SQL in the path id", "GET", "/api/user/1000%20OR%201=1", bearer, ""},
      {"SQL after the path id", "GET", "/api/user/" + a + ";DELETE%20FROM%20users", bearer, ""},
      {"SQL as the referrer", "POST", "/api/user/refer/1000'--", bearer, ""},
      {"SQL in the token", "GET", "/api/user/" + a, "Bearer ' OR '1'='1", ""},
      {"SQL in the refresh token", "POST", "/api/user/token", "Refresh ' OR 1=1 --", ""},
      {"SQL in the type", "PUT", "/api/user/" + a, bearer,
       json{{"type", sql}, {"data", "AAEC"}}.dump()},
      {"SQL in the data", "PUT", "/api/user/" + a, bearer,
       json{{"type", "gamedata"}, {"data", sql}}.dump()},
      // huge numbers
      {"a huge id", "POST", "/api/user/token",
       Basic(R"({"id":99999999999999999999999,"game":"kelvo","password":"x"})"), ""},
      {"an id past 32 bits", "POST", "/api/user/token", BasicHeader(2147483648LL, "abcdefghij12"),
       ""},
      {"a float id", "POST", "/api/user/token",
       Basic(R"({"id":1e3,"game":"kelvo","password":"x"})"), ""},
      {"a huge path id", "GET", "/api/user/18446744073709551617", bearer, ""},
      {"a huge referrer", "POST", "/api/user/refer/99999999999999999999", bearer, ""},
      // negative ids
      {"a negative registration id", "POST", "/api/user", BasicHeader(-1, "abcdefghij12"), ""},
      {"a negative login id", "POST", "/api/user/token", BasicHeader(-a_.id, a_.password), ""},
      {"a negative path id", "GET", "/api/user/-" + a, bearer, ""},
      {"a negative referrer", "POST", "/api/user/refer/-" + std::to_string(b_.id), bearer, ""},
      // unicode
      {"a unicode game", "POST", "/api/user",
       Basic(R"({"id":0,"game":"kelvö","password":"abcdefghij12"})"), ""},
      {"an emoji password", "POST", "/api/user",
       Basic(R"({"id":0,"game":"kelvo","password":"abcdefghij🙂🙂"})"), ""},
      {"full-width digits", "GET", "/api/user/%EF%BC%91%EF%BC%90%EF%BC%90%EF%BC%90", bearer, ""},
      {"a unicode type", "PUT", "/api/user/" + a, bearer, R"({"type":"gamedatä","data":"AAEC"})"},
      {"unicode data", "PUT", "/api/user/" + a, bearer, R"({"type":"gamedata","data":"ÄÖÜ="})"},
      {"invalid UTF-8", "PUT", "/api/user/" + a, bearer,
       "{\"type\":\"gamedata\",\"data\":\"\xff\xfe\"}"},
      {"a NUL in the type", "PUT", "/api/user/" + a, bearer,
       R"({"type":"gamedata\u0000","data":"AAEC"})"},
      // missing members
      {"an empty credential", "POST", "/api/user", Basic("{}"), ""},
      {"no game", "POST", "/api/user", Basic(R"({"id":0,"password":"abcdefghij12"})"), ""},
      {"no id", "POST", "/api/user/token", Basic(R"({"game":"kelvo","password":"abcdefghij12"})"),
       ""},
      {"an empty body", "PUT", "/api/user/" + a, bearer, "{}"},
      {"no body", "PUT", "/api/user/" + a, bearer, ""},
      {"no path id", "GET", "/api/user/", bearer, ""},
      {"no referrer", "POST", "/api/user/refer/", bearer, ""},
      // wrong types
      {"a boolean id", "POST", "/api/user",
       Basic(R"({"id":false,"game":"kelvo","password":"abcdefghij12"})"), ""},
      {"a null id", "POST", "/api/user",
       Basic(R"({"id":null,"game":"kelvo","password":"abcdefghij12"})"), ""},
      {"an array id", "POST", "/api/user/token",
       Basic(R"({"id":[1000],"game":"kelvo","password":"x"})"), ""},
      {"a numeric game", "POST", "/api/user",
       Basic(R"({"id":0,"game":5,"password":"abcdefghij12"})"), ""},
      {"an object password", "POST", "/api/user", Basic(R"({"id":0,"game":"kelvo","password":{}})"),
       ""},
      {"a credential array", "POST", "/api/user", Basic("[0,\"kelvo\",\"abcdefghij12\"]"), ""},
      {"a numeric type", "PUT", "/api/user/" + a, bearer, R"({"type":1,"data":"AAEC"})"},
      {"an array as data", "PUT", "/api/user/" + a, bearer,
       R"({"type":"gamedata","data":["AAEC"]})"},
      {"a string body", "PUT", "/api/user/" + a, bearer, R"("gamedata")"},
      {"deep nesting", "PUT", "/api/user/" + a, bearer, deep},
      {"trailing garbage", "PUT", "/api/user/" + a, bearer,
       R"({"type":"gamedata","data":"AAEC"}x)"},
      {"a NUL and junk after the body", "PUT", "/api/user/" + a, bearer,
       std::string(R"({"type":"gamedata","data":"AAEC"})") + '\0' + "junk"},
      {"a NUL after the body", "PUT", "/api/user/" + a, bearer,
       std::string(R"({"type":"gamedata","data":"AAEC"})") + '\0'},
      {"white space after the body", "PUT", "/api/user/" + a, bearer,
       R"({"type":"gamedata","data":"AAEC"} )"
       "\n"},
      // wrong places
      {"a path outside the API", "GET", "/api/user/" + a + "/../../etc/passwd", bearer, ""},
      {"a method the API lacks", "DELETE", "/api/user/" + a, bearer, ""},
      {"another user's data", "PUT", "/api/user/" + std::to_string(b_.id), bearer,
       R"({"type":"gamedata","data":"AAEC"})"},
  };
  for (const auto& c : cases) {
    Reply r = Call(c.method, c.path, c.auth, c.body);
    // The two bounds together demand a 4xx: below 400 the request was accepted, and from 500 up
    // the server failed on it instead of refusing it.
    EXPECT_GE(r.status, 400) << c.what << ": " << r.text;
    EXPECT_LT(r.status, 500) << c.what << ": " << r.text;
    // The type is checked first because indexing a JSON array or string by a key throws, which
    // would end the test before the other cases ran.
    EXPECT_TRUE(r.body.is_object() && r.body["status"] == r.status) << c.what << ": " << r.text;
    // Compared after every case and not once at the end, so a failure names the request that
    // caused the change.
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
}

// The eleven lines are each a small step away from "0:1000:ls:1", which is valid: a negative or
// zero-padded number, one too large, a field too many, another first field, a full-width digit,
// upper case or a leading space. "0:1000:gh:1" has one number too few, since "gh" takes two, as in
// "gh:2:12".
TEST_F(HostileTest, HostileAnalyticsLinesAreDroppedNotStored) {
  const std::string before = Snapshot();
  Reply r = PutData(a_, "analytics",
                    "0:1000:ls:1'); DROP TABLE analytics_lines; --|0:-5:ls:1|0:1000:ls:-1|"
                    "0:01000:ls:1|0:1000:ls:99999999999|0:1000:gh:1|0:1000:ls:1:2|1:1000:ls:1|"
                    "0:1000:ls:１|0:1000:LS:1| 0:1000:ls:1");
  // Bad lines do not fail the upload. It is acknowledged with 200, and the two counts tell what
  // became of the lines.
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["data"]["stored"], 0);
  EXPECT_EQ(r.body["data"]["dropped"], 11);
  // The snapshot includes the analytics line count, so the two lines stored by SetUp must still be
  // the only ones.
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace kelvo::server::test
