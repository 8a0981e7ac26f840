/*
 * Answers the account endpoints under /api/user and serves the legal and link pages beside them.
 * Mount hands the router a gate for the application token and the address limit, and one handler a
 * route. Handlers identify the caller through PasswordUser, TokenUser or a refresh token before
 * they act on storage; Register starts from a credential with id 0 instead. Allow, PasswordUser
 * and TokenUser write the error reply themselves when they refuse, so a caller must return at once
 * and leave the response alone. The handlers share one Api object, with its settings, its cache of
 * access tokens and the storage it refers to.
 */
#include "api.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "legal.h"
#include "token_cache.h"
#include "wire.h"

namespace kelvo::server {
namespace {

using json = nlohmann::json;
// In seconds. Windows start at multiples of this value, not at a client's first request.
constexpr Time kRateWindow = 60;

// Always UTC: 0 gives "1970-01-01T00:00:00Z". gmtime_r fills the local tm, so concurrent calls
// share no buffer.
std::string IsoTime(Time t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Checks the alphabet only, not length or where "=" stands, and is true for empty text. That is
// enough for GetUser, which needs to know just that no character would be escaped in JSON.
bool IsBase64Text(const std::string& s) {
  // A table: this runs over every byte of every record served.
  static const auto kBase64 = [] {
    std::array<bool, 256> t{};
    for (unsigned char c :
         std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
      t[c] = true;
    return t;
  }();
  bool ok = true;
  // The unsigned char keeps bytes above 127 from becoming a negative index, and the table has an
  // entry for each of the 256 values.
  for (unsigned char ch : s) ok &= kBase64[ch];
  return ok;
}

// The status goes out twice, as the HTTP status and inside the body. dump throws on a string that
// is not valid UTF-8.
void JsonReply(HttpResponse& res, const json& data) {
  res.status = 200;
  res.SetContent(json{{"status", 200}, {"data", data}}.dump(), "application/json; charset=UTF-8");
}

class Api {
 public:
  Api(Storage& storage, ApiSettings settings) : storage_(storage), s_(std::move(settings)) {
    // Filled in here so that the rest of the class can call the clock without testing it; a
    // caller's own clock is kept.
    if (!s_.clock) {
      s_.clock = [] {
        return static_cast<Time>(std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
      };
    }
    // Unknown ids are checked against this, so a wrong id costs as long as a wrong password.
    dummyHash_ = HashPassword(NewToken(), s_.passwordCost);
  }

  // Static because the closures must copy the shared_ptr; capturing a bare this would not keep the
  // Api alive after MountApi returns.
  static void Mount(Router& router, const std::shared_ptr<Api>& api) {
    const ApiSettings& s_ = api->s_;
    router.SetMaxBody(s_.maxBody);
    router.SetGate(
        [api](const HttpRequest& req, HttpResponse& res) { return api->Gate(req, res); });
    router.SetErrorPage([](HttpResponse& res) {
      ErrorReply(res, res.status,
                 res.status == 413   ? "request body too large"
                 : res.status == 500 ? "internal error"
                                     : "request failed");
    });

    router.Post("/api/user", Bind(api, &Api::Register));
    router.Post("/api/user/token", Bind(api, &Api::Token));
    router.Post("/api/user/token/data", Bind(api, &Api::TokenData));
    router.Post("/api/user/refer/{}", Bind(api, &Api::Refer));
    router.Get("/api/user/{}/ref", Bind(api, &Api::ReferData));
    router.Get("/api/user/{}", Bind(api, &Api::GetUser));
    router.Put("/api/user/{}", Bind(api, &Api::PutData));
    router.Get("/privacy", [](const HttpRequest&, HttpResponse& res) {
      res.SetContent(PrivacyPolicyHtml(), "text/html; charset=UTF-8");
    });
    router.Get("/terms", [](const HttpRequest&, HttpResponse& res) {
      res.SetContent(TermsOfServiceHtml(), "text/html; charset=UTF-8");
    });
    MountLinkPages(router, s_.links);
  }

 private:
  using Handler = void (Api::*)(const HttpRequest&, HttpResponse&);
  // The handlers share the Api, so it lives as long as the server holds them.
  static Router::Handler Bind(const std::shared_ptr<Api>& api, Handler h) {
    return [api, h](const HttpRequest& req, HttpResponse& res) { (*api.*h)(req, res); };
  }

  // The header counts only when the peer is the configured proxy. Otherwise a client could name a
  // new address in each request and never reach its limit.
  std::string ClientAddress(const HttpRequest& req) const {
    if (!s_.trustedProxy.empty() && req.remoteAddr == s_.trustedProxy &&
        req.HasHeader("X-Real-IP")) {
      return req.Header("X-Real-IP");
    }
    return req.remoteAddr;
  }

  // False (with the reply written) when the limit of `key` is used up in this minute.
  bool Allow(HttpResponse& res, const std::string& key, int limit) {
    if (limit <= 0) return true;
    // Read once, so the window and Retry-After agree. At 130 the window began at 120 and the
    // client is told to wait 50 seconds; at exactly 120 it is told 60.
    Time now = s_.clock();
    if (storage_.Hit(key, now - now % kRateWindow, limit)) return true;
    res.SetHeader("Retry-After", std::to_string(kRateWindow - now % kRateWindow));
    ErrorReply(res, 429, "too many requests");
    return false;
  }

  // Every API request carries the application's token and counts against its address.
  bool Gate(const HttpRequest& req, HttpResponse& res) {
    // A prefix test: the legal and link pages lie outside /api/ and need neither token nor count.
    if (req.path.rfind("/api/", 0) != 0) return true;
    const std::string& token = req.Header("token");
    // The sizes must match first, since sodium_memcmp reads the same number of bytes from both
    // sides. It takes the same time wherever they differ, so timing does not show how much of a
    // guess was right.
    if (token.size() != s_.appToken.size() ||
        sodium_memcmp(token.data(), s_.appToken.data(), token.size()) != 0) {
      ErrorReply(res, 400, "missing or wrong application token");
      return false;
    }
    // Prefixes keep the counters apart: "a:" requests of an address, "p:" its password checks,
    // "ra:" its referral tries, "u:" requests of an account, "r:" its referral tries.
    return Allow(res, "a:" + ClientAddress(req), s_.ratePerAddress);
  }

  void IssueTokens(HttpResponse& res, std::int64_t id, const json* user = nullptr) {
    // The clock counts whole seconds; a second more keeps a token alive for at least its
    // lifetime, however late in the second it was issued.
    Time now = s_.clock() + 1;
    std::string access = NewToken();
    std::string refresh = NewToken();
    // Storage gets only the hashes; the tokens themselves leave in this reply and cannot be
    // fetched again. With the clock at 1000 and a lifetime of 3600, the expiry is 4601.
    storage_.StoreToken(TokenHash(access), id, TokenKind::Access, now + s_.accessTtl);
    storage_.StoreToken(TokenHash(refresh), id, TokenKind::Refresh, now + s_.refreshTtl);
    json token = {{"id", id}, {"token", access}, {"refresh_token", refresh}};
    // With a user the token object is nested beside it under "data"; without one it is "data"
    // itself.
    if (user) {
      JsonReply(res, json{{"token", token}, {"user", *user}});
    } else {
      JsonReply(res, token);
    }
  }

  // GetUser searches the dumped text for "gamedata" with "data" as its first member. The json type
  // sorts keys, so a new member that sorts before "data" would break that search.
  json UserJson(const UserRecord& u) const {
    return json{{"fcm_token", ""},
                {"fcm_token_time", IsoTime(u.createdAt)},
                {"game", u.game},
                {"gamedata", {{"data", u.backup}, {"updated_at", IsoTime(u.backupAt)}}},
                {"id", u.id},
                {"referred", u.referred},
                {"referred_to", u.referredTo},
                {"updated_at", IsoTime(u.updatedAt)}};
  }

  // The account named by a Basic credential with the right password; else the reply is written.
  std::optional<UserRecord> PasswordUser(const HttpRequest& req, HttpResponse& res) {
    // The address limit comes before any password hashing, which is costly by design. The account
    // limit has to wait until the credential has named an id.
    if (!Allow(res, "p:" + ClientAddress(req), s_.passwordChecksPerAddress)) return std::nullopt;
    auto cred = ParseBasic(req.Header("Authorization"));
    if (!cred || cred->id == 0 || cred->game != s_.gameName) {
      ErrorReply(res, 401, "bad credential");
      return std::nullopt;
    }
    if (!Allow(res, "u:" + std::to_string(cred->id), s_.ratePerAccount)) return std::nullopt;
    auto user = storage_.FindUser(cred->id);
    bool ok = VerifyPassword(user ? user->passwordHash : dummyHash_, cred->password);
    // An unknown id and a wrong password get the same reply, so it does not tell which ids exist.
    // The test of user also stops a match against dummyHash_ from passing.
    if (!user || !ok) {
      ErrorReply(res, 401, "bad credential");
      return std::nullopt;
    }
    return user;
  }

  // The owner of the Bearer token, who must be the user the path names.
  std::optional<std::int64_t> TokenUser(const HttpRequest& req, HttpResponse& res,
                                        bool pathNamesOwner) {
    auto token = ParseBearer(req.Header("Authorization"));
    std::optional<std::int64_t> owner;
    if (token) {
      const std::string hash = TokenHash(*token);
      const Time now = s_.clock();
      // The cache is asked first and storage only on a miss. Just the grants storage confirms are
      // remembered, so an unknown token goes to storage each time.
      owner = accessTokens_.Find(hash, now);
      if (!owner) {
        if (auto grant = storage_.TokenOwner(hash, TokenKind::Access, now)) {
          accessTokens_.Remember(hash, *grant);
          owner = grant->owner;
        }
      }
    }
    if (!owner) {
      ErrorReply(res, 401, "bad or expired token");
      return std::nullopt;
    }
    if (!Allow(res, "u:" + std::to_string(*owner), s_.ratePerAccount)) return std::nullopt;
    // Refer passes false, because its path names the referrer and not the caller.
    if (pathNamesOwner) {
      auto id = ParsePathId(req.matches[1]);
      if (!id || *id != *owner) {
        ErrorReply(res, 403, "not your account");
        return std::nullopt;
      }
    }
    return owner;
  }

  // Shares the "p:" limit with password logins, since each accepted call also costs a hash. Id 0
  // marks a new account; the real id comes from CreateUser, and tokens follow at once without a
  // separate login.
  void Register(const HttpRequest& req, HttpResponse& res) {
    if (!Allow(res, "p:" + ClientAddress(req), s_.passwordChecksPerAddress)) return;
    auto cred = ParseBasic(req.Header("Authorization"));
    if (!cred || cred->id != 0 || cred->game != s_.gameName ||
        !WellFormedPassword(cred->password)) {
      ErrorReply(res, 400, "registration needs id 0, the game and a well-formed password");
      return;
    }
    std::string hash = HashPassword(cred->password, s_.passwordCost);
    std::int64_t id = storage_.CreateUser(cred->game, hash, s_.clock());
    IssueTokens(res, id);
  }

  void Token(const HttpRequest& req, HttpResponse& res) {
    const std::string& header = req.Header("Authorization");
    // The header's form picks the way in: "Refresh " spends a refresh token, and anything else
    // must pass as a Basic credential.
    if (header.rfind("Refresh ", 0) == 0) {
      auto token = ParseRefresh(header);
      Time now = s_.clock();
      auto owner = token ? storage_.SpendRefreshToken(TokenHash(*token), now, now + s_.refreshGrace)
                         : std::nullopt;
      if (!owner) {
        ErrorReply(res, 401, "bad or expired refresh token");
        return;
      }
      if (!Allow(res, "u:" + std::to_string(*owner), s_.ratePerAccount)) return;
      IssueTokens(res, *owner);
      return;
    }
    if (auto user = PasswordUser(req, res)) IssueTokens(res, user->id);
  }

  void TokenData(const HttpRequest& req, HttpResponse& res) {
    if (auto user = PasswordUser(req, res)) {
      json u = UserJson(*user);
      IssueTokens(res, user->id, &u);
    }
  }

  void GetUser(const HttpRequest& req, HttpResponse& res) {
    auto owner = TokenUser(req, res, true);
    if (!owner) return;
    // A token can still be valid when its account no longer exists, so the record is looked up
    // again.
    auto user = storage_.FindUser(*owner);
    if (!user) return ErrorReply(res, 401, "account gone");
    // The backup is most of the record; Base64 needs no escaping, so it is copied in whole
    // rather than escaped a character at a time.
    std::string backup;
    // The swap leaves the record's backup empty, so UserJson writes "" where the text is spliced
    // in below. A backup with other characters stays in place and is escaped by dump.
    if (IsBase64Text(user->backup)) backup.swap(user->backup);
    std::string body = json{{"status", 200}, {"data", UserJson(*user)}}.dump();
    if (!backup.empty()) {
      // Quotes inside a string are escaped, so only the member itself matches.
      constexpr std::string_view kEmpty = "\"gamedata\":{\"data\":\"\"";
      auto at = body.find(kEmpty);
      if (at == std::string::npos) throw std::logic_error("user record without its backup");
      // Lands between the two quotes that end kEmpty: it is 21 characters long, so the text goes
      // in at at + 20, and QUJD turns "data":"" into "data":"QUJD".
      body.insert(at + kEmpty.size() - 1, backup);
    }
    res.status = 200;
    res.body = std::move(body);
    res.SetHeader("Content-Type", "application/json; charset=UTF-8");
  }

  void ReferData(const HttpRequest& req, HttpResponse& res) {
    auto owner = TokenUser(req, res, true);
    if (!owner) return;
    auto user = storage_.FindUser(*owner);
    if (!user) return ErrorReply(res, 401, "account gone");
    JsonReply(
        res,
        json{{"id", user->id}, {"referred", user->referred}, {"referred_to", user->referredTo}});
  }

  void PutData(const HttpRequest& req, HttpResponse& res) {
    auto owner = TokenUser(req, res, true);
    if (!owner) return;
    // A prefix test, so "application/json; charset=UTF-8" passes too.
    if (req.Header("Content-Type").rfind("application/json", 0) != 0) {
      return ErrorReply(res, 415, "the body must be JSON");
    }
    auto update = ParseDataUpdate(req.body);
    if (!update) return ErrorReply(res, 400, "the body must be {\"type\", \"data\"}");
    Time now = s_.clock();
    if (update->type == DataUpdate::GameData) {
      // Decoding only validates; the text is stored as it was sent. The limit is on decoded bytes:
      // 65536 of them take 87384 characters, well within the default maxBody.
      if (update->data.empty() || !DecodeBase64(update->data, s_.maxBackupBytes)) {
        return ErrorReply(res, 400, "a backup is Base64 of at most 64 KiB");
      }
      storage_.PutBackup(*owner, update->data, now, s_.backupVersions);
      JsonReply(res, json{{"id", *owner}});
      return;
    }
    std::vector<std::string> lines = SplitAnalytics(update->data);
    // Refused with 429 as a limit, so the game keeps the lines and sends them again later.
    if (static_cast<std::int64_t>(lines.size()) > s_.analyticsLinesPerRequest) {
      return ErrorReply(
          res, 429,
          "at most " + std::to_string(s_.analyticsLinesPerRequest) + " analytics lines a request");
    }
    AnalyticsBatch batch(std::move(lines));
    AnalyticsOutcome out = storage_.StoreAnalytics(*owner, batch, now, s_.analytics);
    if (out.overDailyCap) {
      // The seconds left to the next multiple of kDay, not a day from this upload.
      res.SetHeader("Retry-After", std::to_string(kDay - now % kDay));
      return ErrorReply(res, 429,
                        "at most " + std::to_string(s_.analytics.linesPerDay) +
                            " analytics lines an account a day");
    }
    JsonReply(res, json{{"id", *owner},
                        {"stored", out.stored},
                        {"skipped", out.skipped},
                        {"dropped", out.dropped}});
  }

  void Refer(const HttpRequest& req, HttpResponse& res) {
    // Fresh accounts are cheap, so one address gets few referral tries whatever the account.
    if (!Allow(res, "ra:" + ClientAddress(req), s_.refersPerAddress)) return;
    auto owner = TokenUser(req, res, false);
    if (!owner) return;
    // Counted before the referrer is parsed or looked up, so failed tries use up the limit too.
    if (!Allow(res, "r:" + std::to_string(*owner), s_.refersPerAccount)) return;
    auto referrer = ParsePathId(req.matches[1]);
    if (!referrer) return ErrorReply(res, 400, "a referrer is a user id");
    // There is no default: a new outcome needs its own case, or the response is left unwritten.
    switch (storage_.Refer(*owner, *referrer, s_.clock()).result) {
      case ReferOutcome::SelfReferral:
        return ErrorReply(res, 400, "nobody refers themselves");
      case ReferOutcome::UnknownReferrer:
        return ErrorReply(res, 404, "no such referrer");
      // A repeated referral is answered like the first, so a client that lost the reply can simply
      // try again.
      case ReferOutcome::Credited:
      case ReferOutcome::AlreadyReferred:
        IssueTokens(res, *owner);
        return;
    }
  }

  Storage& storage_;
  ApiSettings s_;
  TokenCache accessTokens_;
  std::string dummyHash_;
};

}  // namespace

void ErrorReply(HttpResponse& res, int status, const std::string& message) {
  res.status = status;
  res.SetContent(json{{"status", status}, {"error", message}}.dump(),
                 "application/json; charset=UTF-8");
}

// The router's handlers become the only owners of the Api, which keeps a reference to storage, so
// storage must outlive them.
void MountApi(Router& router, Storage& storage, ApiSettings settings) {
  Api::Mount(router, std::make_shared<Api>(storage, std::move(settings)));
}

}  // namespace kelvo::server
