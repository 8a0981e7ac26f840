// The server's one storage interface. Each backend keeps its own prepared SQL; handlers only
// ever see these records and operations. Every operation is safe to call from any worker thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::server {

// Times are Unix seconds.
using Time = std::int64_t;
constexpr Time kDay = 24 * 60 * 60;

struct UserRecord {
  std::int64_t id = 0;
  std::string game;
  std::string passwordHash;
  bool referred = false;
  std::int64_t referredTo = 0;
  Time createdAt = 0;
  Time updatedAt = 0;
  std::string backup;  // Base64 of the newest backup; empty when none was stored
  Time backupAt = 0;
};

enum class TokenKind { Access, Refresh };

struct TokenGrant {
  std::int64_t owner = 0;
  Time expiresAt = 0;
};

struct ReferOutcome {
  enum Result { Credited, AlreadyReferred, UnknownReferrer, SelfReferral } result;
};

// A batch of analytics lines as it arrived. A resent batch starts with the lines of an earlier
// one, so storage skips the longest prefix it has already seen.
class AnalyticsBatch {
 public:
  explicit AnalyticsBatch(std::vector<std::string> lines);
  std::size_t Size() const { return lines_.size(); }
  const std::string& Line(std::size_t i) const { return lines_[i]; }
  bool Valid(std::size_t i) const { return valid_[i]; }
  // Hash of the first n lines, as text, for comparing with the marks of earlier batches.
  const std::string& PrefixHash(std::size_t n) const { return prefixHashes_[n]; }

 private:
  std::vector<std::string> lines_;
  std::vector<bool> valid_;
  std::vector<std::string> prefixHashes_;
};

struct AnalyticsOutcome {
  std::size_t stored = 0;     // lines written
  std::size_t skipped = 0;    // lines already stored from an earlier copy of the batch
  std::size_t dropped = 0;    // malformed lines among the new ones
  bool overDailyCap = false;  // nothing was stored: the day's lines would pass the cap
};

// What one account may keep: the lines stored in a day (UTC) and the newest lines kept in all
// (older ones are deleted as new ones arrive).
struct AnalyticsLimits {
  std::int64_t linesPerDay = 20000;
  std::int64_t linesKept = 100000;
};

class Storage {
 public:
  virtual ~Storage() = default;

  // True when a read waits on another process (a round trip to a database server), so it is
  // run off the event loops; an embedded store's reads are short enough to run on them.
  virtual bool ReadsBlock() const { return false; }

  // Returns the new account's id (1,000 and up).
  virtual std::int64_t CreateUser(const std::string& game, const std::string& passwordHash,
                                  Time now) = 0;
  virtual std::optional<UserRecord> FindUser(std::int64_t id) = 0;

  virtual void StoreToken(const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                          Time expiresAt) = 0;
  // The owner and expiry of a token that is valid at `now`. Tokens are never revoked before
  // they expire (a spent refresh token only gets a sooner expiry).
  virtual std::optional<TokenGrant> TokenOwner(const std::string& tokenHash, TokenKind kind,
                                               Time now) = 0;
  // Spends a refresh token: it stays usable until `graceUntil` (or its own expiry, if sooner),
  // since two refreshes may be in flight. Returns its owner when it was valid at `now`.
  virtual std::optional<std::int64_t> SpendRefreshToken(const std::string& tokenHash, Time now,
                                                        Time graceUntil) = 0;
  virtual void DeleteExpiredTokens(Time now) = 0;

  // Stores a new backup version and keeps only the newest `keepVersions`.
  virtual void PutBackup(std::int64_t userId, const std::string& base64, Time now,
                         int keepVersions) = 0;
  virtual int BackupVersions(std::int64_t userId) = 0;

  virtual AnalyticsOutcome StoreAnalytics(std::int64_t userId, const AnalyticsBatch& batch,
                                          Time now, const AnalyticsLimits& limits) = 0;
  virtual std::int64_t AnalyticsLineCount(std::int64_t userId) = 0;

  // Records the referrer of `userId` and credits the referrer, once, in one transaction.
  virtual ReferOutcome Refer(std::int64_t userId, std::int64_t referrerId, Time now) = 0;

  // Counts one hit against `key` in the fixed window that starts at `windowStart`; false when
  // the window already holds `limit` hits.
  virtual bool Hit(const std::string& key, Time windowStart, int limit) = 0;
};

}  // namespace kelvo::server
