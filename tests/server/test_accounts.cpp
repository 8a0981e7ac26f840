// Registration, tokens and their upkeep, and the checks every request passes.
#include "server_fixture.h"

namespace kelvo::server::test {
namespace {

using AccountTest = ServerTest;

// Accepts a JSON string of exactly 64 hex digits in either case; another JSON type gives false
// instead of throwing.
bool IsHexToken(const json& v) {
  if (!v.is_string() || v.get<std::string>().size() != 64) return false;
  for (char ch : v.get<std::string>()) {
    if (!isxdigit(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

TEST_F(AccountTest, RegistrationGivesIdsFromOneThousandAndTwoTokens) {
  Reply r = Call("POST", "/api/user", BasicHeader(0, "abcdefghij12"));
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(r.body["status"], 200);
  // The database is emptied for each test, so the first account's id is predictable, and the next
  // Register gets 1001.
  EXPECT_EQ(r.body["data"]["id"], 1000);
  EXPECT_TRUE(IsHexToken(r.body["data"]["token"]));
  EXPECT_TRUE(IsHexToken(r.body["data"]["refresh_token"]));
  EXPECT_NE(r.body["data"]["token"], r.body["data"]["refresh_token"]);
  EXPECT_EQ(Register().id, 1001);
  // Only a hash of the password is kept.
  auto user = storage_->FindUser(1000);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->passwordHash.find("abcdefghij12"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this checks that the hash
  // begins with the Argon2id prefix.
  EXPECT_EQ(user->passwordHash.rfind("$argon2id$", 0), 0u);
}

// The cases go from well-formed credentials with one unacceptable value to headers that cannot be
// decoded at all. All of them must give 400, in the HTTP status and in the body, where the token
// route answers 401 to bad credentials.
TEST_F(AccountTest, RegistrationRefusesWhatTheGameNeverSends) {
  struct Case {
    const char* what;
    std::string auth;
  } cases[] = {
      {"an id", BasicHeader(1000, "abcdefghij12")},
      {"another game", BasicHeader(0, "abcdefghij12", "other")},
      {"a short password", BasicHeader(0, "abc")},
      {"spaces in the password", BasicHeader(0, "abcdef ghij12")},
      {"a password too long", BasicHeader(0, std::string(65, 'a'))},
      {"no credential", ""},
      {"a Bearer credential", "Bearer " + std::string(64, 'a')},
      {"Basic without Base64", "Basic {\"id\":0}"},
      {"Basic of no JSON", "Basic " + Base64("id=0")},
      {"no password member", "Basic " + Base64(R"({"id":0,"game":"kelvo"})")},
      {"a text id", "Basic " + Base64(R"({"id":"0","game":"kelvo","password":"abcdefghij12"})")},
  };
  for (const auto& c : cases) {
    Reply r = Call("POST", "/api/user", c.auth);
    EXPECT_EQ(r.status, 400) << c.what << ": " << r.text;
    EXPECT_EQ(r.body["status"], 400) << c.what;
  }
  // 1000 is the id a first registration would have taken, so its absence shows that none of the
  // cases slipped through.
  EXPECT_FALSE(storage_->FindUser(1000)) << "no account was made";
}

TEST_F(AccountTest, EveryRequestNeedsTheApplicationToken) {
  Account a = Register();
  const std::string path = "/api/user/" + std::to_string(a.id);
  // The last token differs from the real one only in the case of its final letter, so a comparison
  // that ignores case or stops early would be caught.
  for (const char* token :
       {"", "wrong", "test-application-token-0123456789abcdefghijklmnopqrstuvwxyzABCd"}) {
    httplib::Headers h = {{"Authorization", "Bearer " + a.token}};
    // The empty entry stands for a request with no token header at all, not for one with an empty
    // value.
    if (*token) h.emplace("token", token);
    EXPECT_EQ(Send("GET", path, h).status, 400) << "token '" << token << "'";
    // Headers are a multimap: without the erase, the request would carry both the Bearer and the
    // Basic credential.
    h.erase("Authorization");
    h.emplace("Authorization", BasicHeader(0, "abcdefghij12"));
    EXPECT_EQ(Send("POST", "/api/user", h).status, 400) << "token '" << token << "'";
  }
  // Ids are handed out in sequence, so a registration that got through would have taken the next
  // one.
  EXPECT_FALSE(storage_->FindUser(a.id + 1));
}

TEST_F(AccountTest, PasswordGivesTokensOnlyWhenRight) {
  Account a = Register();
  Reply ok = Call("POST", "/api/user/token", BasicHeader(a.id, a.password));
  ASSERT_EQ(ok.status, 200) << ok.text;
  EXPECT_EQ(ok.body["data"]["id"], a.id);
  EXPECT_NE(ok.body["data"]["token"], a.token);

  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(a.id, a.password + "x")).status, 401);
  // An id that no account has gets the same 401 as a wrong password, so the reply's status does
  // not tell which ids exist.
  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(a.id + 50, a.password)).status, 401);
  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(0, a.password)).status, 401);
  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(a.id, a.password, "x")).status, 401);
  EXPECT_EQ(Call("POST", "/api/user/token", "").status, 401);
}

TEST_F(AccountTest, AccessTokensExpire) {
  Account a = Register();
  const std::string path = "/api/user/" + std::to_string(a.id);
  EXPECT_EQ(Call("GET", path, "Bearer " + a.token).status, 200);
  // The clock moves only when the test moves it, so this lands exactly on issue time plus
  // lifetime. That second still counts as valid; the next one does not.
  now_ += settings_.accessTtl;
  EXPECT_EQ(Call("GET", path, "Bearer " + a.token).status, 200) << "a whole lifetime at least";
  now_ += 1;
  EXPECT_EQ(Call("GET", path, "Bearer " + a.token).status, 401);
  // The refresh token outlives it.
  Reply r = Call("POST", "/api/user/token", "Refresh " + a.refresh);
  ASSERT_EQ(r.status, 200) << r.text;
  EXPECT_EQ(Call("GET", path, "Bearer " + r.body["data"]["token"].get<std::string>()).status, 200);
}

// With the first refresh at time T, the old token still works at T + refreshGrace - 1 and is
// refused at T + refreshGrace.
TEST_F(AccountTest, RefreshRotatesWithAShortGraceForTheOldToken) {
  Account a = Register();
  Reply first = Call("POST", "/api/user/token", "Refresh " + a.refresh);
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["data"]["id"], a.id);
  EXPECT_NE(first.body["data"]["refresh_token"], a.refresh);
  // A second refresh in flight with the same token still succeeds within the grace...
  now_ += settings_.refreshGrace - 1;
  EXPECT_EQ(Call("POST", "/api/user/token", "Refresh " + a.refresh).status, 200);
  // ...and fails after it, while the new one works.
  now_ += 1;
  // The grace runs from the first refresh: using the old token again one second earlier must not
  // have extended it.
  EXPECT_EQ(Call("POST", "/api/user/token", "Refresh " + a.refresh).status, 401);
  // This token comes from the first refresh, and the second refresh with the old token must not
  // have made it invalid.
  std::string fresh = first.body["data"]["refresh_token"];
  EXPECT_EQ(Call("POST", "/api/user/token", "Refresh " + fresh).status, 200);
}

TEST_F(AccountTest, RefreshTokensExpireAndAreNoAccessTokens) {
  Account a = Register();
  const std::string path = "/api/user/" + std::to_string(a.id);
  // The two kinds look alike, both being 64 hex digits, so the server has to tell them apart by
  // what it stored: neither may be used in place of the other.
  EXPECT_EQ(Call("GET", path, "Bearer " + a.refresh).status, 401);
  EXPECT_EQ(Call("POST", "/api/user/token", "Refresh " + a.token).status, 401);
  EXPECT_EQ(Call("POST", "/api/user/token", "Refresh nonsense").status, 401);
  now_ += settings_.refreshTtl + 1;
  EXPECT_EQ(Call("POST", "/api/user/token", "Refresh " + a.refresh).status, 401);
  // The password still gets the account back.
  EXPECT_EQ(Call("POST", "/api/user/token", BasicHeader(a.id, a.password)).status, 200);
  storage_->DeleteExpiredTokens(now_);
  // The storage is asked by the token's hash, not by the token itself. After the purge it must
  // find no owner.
  EXPECT_FALSE(storage_->TokenOwner(TokenHash(a.refresh), TokenKind::Refresh, 0));
}

// Separates two refusals: 403 for a valid token used on someone else's account, and 401 when the
// credential itself is missing, malformed, unknown or of the wrong scheme.
TEST_F(AccountTest, BearerRequestsNeedTheOwnersValidToken) {
  Account a = Register();
  Account b = Register();
  struct Case {
    std::string method, path;
  } paths[] = {{"GET", "/api/user/"}, {"GET", "/ref"}, {"PUT", "/api/user/"}};
  for (const auto& p : paths) {
    // "/ref" is only a marker here, because in that route the id stands in the middle: for 1001 it
    // gives "/api/user/1001/ref", while the others end in the id.
    auto at = [&](std::int64_t id) {
      return p.path == "/ref" ? "/api/user/" + std::to_string(id) + "/ref"
                              : p.path + std::to_string(id);
    };
    // The PUT carries a well-formed body, so a refusal is down to the credential and not to the
    // data.
    std::string body = p.method == "PUT" ? R"({"type":"gamedata","data":"AAEC"})" : "";
    EXPECT_EQ(Call(p.method, at(b.id), "Bearer " + a.token, body).status, 403) << at(b.id);
    EXPECT_EQ(Call(p.method, at(a.id), "Bearer " + std::string(64, '0'), body).status, 401);
    EXPECT_EQ(Call(p.method, at(a.id), "Bearer " + a.token.substr(1), body).status, 401);
    EXPECT_EQ(Call(p.method, at(a.id), "", body).status, 401);
    EXPECT_EQ(Call(p.method, at(a.id), BasicHeader(a.id, a.password), body).status, 401);
  }
  // Checks the effect as well as the status: the refused PUT with the other account's token must
  // have stored no backup for b.
  EXPECT_EQ(storage_->BackupVersions(b.id), 0);
}

TEST_F(AccountTest, TokenAndUserDataCarryEveryRecord) {
  Account a = Register();
  Reply r = Call("POST", "/api/user/token/data", BasicHeader(a.id, a.password));
  ASSERT_EQ(r.status, 200) << r.text;
  // d and u refer into r.body, so r must stay alive and unchanged while they are in use.
  const json& d = r.body["data"];
  EXPECT_EQ(d["token"]["id"], a.id);
  EXPECT_TRUE(IsHexToken(d["token"]["token"]));
  EXPECT_TRUE(IsHexToken(d["token"]["refresh_token"]));
  const json& u = d["user"];
  for (const char* member : {"fcm_token", "fcm_token_time", "game", "gamedata", "id", "referred",
                             "referred_to", "updated_at"}) {
    EXPECT_TRUE(u.contains(member)) << member;
  }
  // A new account has saved nothing, yet the gamedata record is present, with empty data and a
  // time given as text.
  EXPECT_EQ(u["gamedata"]["data"], "");
  EXPECT_TRUE(u["gamedata"]["updated_at"].is_string());
  EXPECT_EQ(u["referred"], false);
  EXPECT_EQ(u["referred_to"], 0);
  EXPECT_EQ(Call("POST", "/api/user/token/data", BasicHeader(a.id, "wrongpassword1")).status, 401);
}

TEST_F(AccountTest, LegalDocumentsAreServed) {
  for (const char* path : {"/privacy", "/terms"}) {
    // Sent without the application token or a credential, which the API routes demand, as these
    // pages must open in a plain browser. The reply is HTML, so the check reads r.text and not the
    // parsed body.
    Reply r = Send("GET", path, {});
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_NE(r.text.find("<h1>Kelvo"), std::string::npos) << path;
  }
}

}  // namespace
}  // namespace kelvo::server::test
