#include "sqlite_storage.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "connection_pool.h"
#include "sql_shared.h"

namespace kelvo::server {
namespace {

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
  }
}

class StatementRow final : public Row {
 public:
  explicit StatementRow(sqlite3_stmt* s) : s_(s) {}
  std::int64_t Int(int col) const override { return sqlite3_column_int64(s_, col); }
  std::string Text(int col) const override {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : "";
  }

 private:
  sqlite3_stmt* s_;
};

class Connection final : public SqlSession {
 public:
  explicit Connection(const std::string& path) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw std::runtime_error("sqlite: cannot open " + path + ": " + msg);
    }
    sqlite3_busy_timeout(db_, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // Checkpoints (with their fsync) run in the background, not inside a request's commit.
    Exec("PRAGMA wal_autocheckpoint=0");
    // After a checkpoint the log starts over; the file is cut back to this size then.
    Exec("PRAGMA journal_size_limit=67108864");
    Exec("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    for (auto& [sql, s] : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void Exec(const char* sql) override {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(std::string("sqlite: ") + msg);
    }
  }
  int Execute(const char* sql, std::initializer_list<Param> params, const OnRow& onRow) override {
    sqlite3_stmt* s = Prepared(sql);
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{s};
    int i = 0;
    for (const Param& p : params) {
      ++i;
      Check(db_,
            p.text ? sqlite3_bind_text(s, i, p.text->data(), static_cast<int>(p.text->size()),
                                       SQLITE_STATIC)
                   : sqlite3_bind_int64(s, i, p.number),
            "bind");
    }
    for (;;) {
      int rc = sqlite3_step(s);
      Check(db_, rc, "step");
      if (rc != SQLITE_ROW) break;
      if (onRow) onRow(StatementRow(s));
    }
    return sqlite3_changes(db_);
  }
  void Checkpoint() {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

 private:
  // Prepared once per connection. SQLite reads "$1" as a name, not a number, so the shared
  // statements' parameters become its numbered ?1 (no statement has a $ in a literal).
  sqlite3_stmt* Prepared(const char* sql) {
    auto& s = statements_[sql];
    if (!s) {
      std::string text(sql);
      for (char& ch : text) {
        if (ch == '$') ch = '?';
      }
      Check(db_, sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr),
            "prepare");
    }
    return s;
  }

  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE takes the write lock at once, so the checks inside see no concurrent writer.
constexpr const char* kBeginWrite = "BEGIN IMMEDIATE";

// SQLite lets one writer in at a time and makes the others sleep and retry; the threads of this
// process queue on a mutex instead, which wastes no time asleep.
class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const std::string& path, int connections)
      : pool_(static_cast<std::size_t>(connections),
              [path] { return std::make_unique<Connection>(path); }) {
    auto c = pool_.Take();
    auto write = LockWriters();
    SqlTransaction tx(*c, kBeginWrite);
    sql::Migrate(*c, Dialect::Sqlite);
    tx.Commit();
  }

  std::int64_t CreateUser(const std::string& game, const std::string& passwordHash,
                          Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    return sql::CreateUser(*c, game, passwordHash, now);
  }

  std::optional<UserRecord> FindUser(std::int64_t id) override {
    return sql::FindUser(*pool_.Take(), id);
  }

  void StoreToken(const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                  Time expiresAt) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    sql::StoreToken(*c, tokenHash, userId, kind, expiresAt);
  }

  std::optional<TokenGrant> TokenOwner(const std::string& tokenHash, TokenKind kind,
                                       Time now) override {
    return sql::TokenOwner(*pool_.Take(), tokenHash, kind, now);
  }

  std::optional<std::int64_t> SpendRefreshToken(const std::string& tokenHash, Time now,
                                                Time graceUntil) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    return sql::SpendRefreshToken(*c, tokenHash, now, graceUntil);
  }

  void DeleteExpiredTokens(Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    sql::DeleteExpiredTokens(*c, now);
  }

  void PutBackup(std::int64_t userId, const std::string& base64, Time now,
                 int keepVersions) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    SqlTransaction tx(*c, kBeginWrite);
    std::optional<std::int64_t> version;
    c->Run(
        "UPDATE users SET backup_version = backup_version + 1, updated_at = $2 WHERE id = $1 "
        "RETURNING backup_version",
        {userId, now}, [&](const Row& r) { version = r.Int(0); });
    if (!version) throw std::runtime_error("sqlite: no user " + std::to_string(userId));
    c->Run("INSERT INTO backups(user_id, version, data, created_at) VALUES ($1, $2, $3, $4)",
           {userId, *version, base64, now});
    c->Run("DELETE FROM backups WHERE user_id = $1 AND version <= $2",
           {userId, *version - keepVersions});
    tx.Commit();
  }

  int BackupVersions(std::int64_t userId) override {
    return sql::BackupVersions(*pool_.Take(), userId);
  }

  AnalyticsOutcome StoreAnalytics(std::int64_t userId, const AnalyticsBatch& batch,
                                  Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    SqlTransaction tx(*c, kBeginWrite);
    AnalyticsOutcome out = sql::StoreAnalytics(*c, userId, batch, now);
    tx.Commit();
    return out;
  }

  std::int64_t AnalyticsLineCount(std::int64_t userId) override {
    return sql::AnalyticsLineCount(*pool_.Take(), userId);
  }

  ReferOutcome Refer(std::int64_t userId, std::int64_t referrerId, Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    SqlTransaction tx(*c, kBeginWrite);
    ReferOutcome out = sql::Refer(*c, userId, referrerId, now);
    tx.Commit();
    return out;
  }

  // The log only starts over once a checkpoint has copied all of it, which never happens while
  // writers keep appending (it grew by 100 MB a second under PUTs, and every write slowed). So
  // the bulk is copied beside the writers, then the last few frames with the writers held off.
  void Background() override {
    auto c = pool_.Take();
    c->Checkpoint();
    checkpointWaiting_ = true;
    std::unique_lock write(writeMutex_);
    c->Checkpoint();
    checkpointWaiting_ = false;
    write.unlock();
    checkpointDone_.notify_all();
  }

  // One process owns a SQLite file, so its counters can live in memory.
  bool Hit(const std::string& key, Time windowStart, int limit) override {
    std::lock_guard lock(hitsMutex_);
    if (windowStart != hitsWindow_) {
      hits_.clear();
      hitsWindow_ = windowStart;
    }
    int& n = hits_[key];
    if (n >= limit) return false;
    ++n;
    return true;
  }

 private:
  // A waiting checkpoint goes before the writers: the mutex is not fair, and busy writers
  // would keep it out for seconds.
  std::unique_lock<std::mutex> LockWriters() {
    std::unique_lock lock(writeMutex_);
    checkpointDone_.wait(lock, [&] { return !checkpointWaiting_; });
    return lock;
  }

  ConnectionPool<Connection> pool_;
  std::mutex writeMutex_;
  std::atomic<bool> checkpointWaiting_ = false;
  std::condition_variable checkpointDone_;
  std::mutex hitsMutex_;
  Time hitsWindow_ = 0;
  std::unordered_map<std::string, int> hits_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int connections) {
  return std::make_unique<SqliteStorage>(path, connections);
}

}  // namespace kelvo::server
