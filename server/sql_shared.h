// What the SQLite and PostgreSQL stores share: the schema, written once with the few words that
// differ; a connection seen as a session that runs statements; and the operations whose SQL both
// dialects accept, with their row-to-record mapping. Each store keeps its own locking,
// transactions and the statements only its dialect can say.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "storage.h"

namespace kelvo::server {

enum class Dialect { Sqlite, Postgres };

// The numbered migrations in the words of `dialect`; element i is version i + 1. A database
// keeps the number of the last one it ran, so entries are only ever appended.
std::vector<std::string> Migrations(Dialect dialect);

// A statement's parameter: a number or a text (which must outlive the call).
struct Param {
  Param(std::int64_t v) : number(v) {}
  Param(int v) : number(v) {}
  Param(const std::string& v) : text(&v) {}
  std::int64_t number = 0;
  const std::string* text = nullptr;  // null: the number
};

class Row {
 public:
  virtual std::int64_t Int(int col) const = 0;  // 0 for NULL
  virtual std::string Text(int col) const = 0;  // empty for NULL

 protected:
  ~Row() = default;
};

// One database connection. Statements number their parameters $1, $2, ...; a statement is
// identified by its text's address, so it is prepared once per connection.
class SqlSession {
 public:
  using OnRow = std::function<void(const Row&)>;
  // Runs a script of statements without parameters.
  virtual void Exec(const char* sql) = 0;
  // Runs one statement, calling `onRow` for each row it returns; returns how many rows an
  // INSERT, UPDATE or DELETE changed. Throws std::runtime_error on failure.
  int Run(const char* sql, std::initializer_list<Param> params, const OnRow& onRow = nullptr) {
    return Execute(sql, params, onRow);
  }

 protected:
  ~SqlSession() = default;
  virtual int Execute(const char* sql, std::initializer_list<Param> params, const OnRow& onRow) = 0;
};

// Rolls back unless committed.
class SqlTransaction {
 public:
  explicit SqlTransaction(SqlSession& s, const char* begin = "BEGIN") : s_(s) { s_.Exec(begin); }
  SqlTransaction(const SqlTransaction&) = delete;
  SqlTransaction& operator=(const SqlTransaction&) = delete;
  ~SqlTransaction();
  void Commit();

 private:
  SqlSession& s_;
  bool done_ = false;
};

// The operations both stores run alike. Those that take several statements run inside the
// caller's transaction, which also holds whatever lock the store needs.
namespace sql {

// Applies the migrations the database has not run yet.
void Migrate(SqlSession& s, Dialect dialect);
std::int64_t CreateUser(SqlSession& s, const std::string& game, const std::string& passwordHash,
                        Time now);
std::optional<UserRecord> FindUser(SqlSession& s, std::int64_t id);
// The columns of a user record, its newest backup joined; a query adds its WHERE. A macro, so
// that every query stays one literal (prepared statements are known by their text's address).
#define KELVO_SELECT_USER_RECORDS                                                             \
  "SELECT u.id, u.game, u.password_hash, CASE WHEN u.referred_by IS NULL THEN 0 ELSE 1 END, " \
  "u.referred_to, u.created_at, u.updated_at, b.data, b.created_at FROM users u "             \
  "LEFT JOIN backups b ON b.user_id = u.id AND b.version = u.backup_version "
// A row of those columns.
UserRecord UserFromRow(const Row& r);
void StoreToken(SqlSession& s, const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                Time expiresAt);
std::optional<TokenGrant> TokenOwner(SqlSession& s, const std::string& tokenHash, TokenKind kind,
                                     Time now);
std::optional<std::int64_t> SpendRefreshToken(SqlSession& s, const std::string& tokenHash, Time now,
                                              Time graceUntil);
void DeleteExpiredTokens(SqlSession& s, Time now);
int BackupVersions(SqlSession& s, std::int64_t userId);
AnalyticsOutcome StoreAnalytics(SqlSession& s, std::int64_t userId, const AnalyticsBatch& batch,
                                Time now, const AnalyticsLimits& limits);
std::int64_t AnalyticsLineCount(SqlSession& s, std::int64_t userId);
ReferOutcome Refer(SqlSession& s, std::int64_t userId, std::int64_t referrerId, Time now);

}  // namespace sql
}  // namespace kelvo::server
