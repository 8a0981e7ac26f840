#include "sqlite_storage.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "connection_pool.h"

namespace kelvo::server {
namespace {

// Numbered migrations; each runs once, in order, inside one transaction.
const char* const kMigrations[] = {
    R"SQL(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  game TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  referred_by INTEGER REFERENCES users(id),
  referred_to INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL);
INSERT INTO sqlite_sequence(name, seq) VALUES ('users', 999);
CREATE TABLE tokens (
  hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  kind INTEGER NOT NULL,
  expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX tokens_expiry ON tokens(expires_at);
CREATE TABLE backups (
  user_id INTEGER NOT NULL REFERENCES users(id),
  version INTEGER NOT NULL,
  data TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  PRIMARY KEY (user_id, version));
CREATE TABLE analytics_lines (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  line TEXT NOT NULL,
  received_at INTEGER NOT NULL);
CREATE INDEX analytics_lines_user ON analytics_lines(user_id);
CREATE TABLE analytics_batches (
  id INTEGER PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id),
  line_count INTEGER NOT NULL,
  hash TEXT NOT NULL,
  received_at INTEGER NOT NULL);
CREATE INDEX analytics_batches_user ON analytics_batches(user_id, id);
)SQL",
    // The newest backup version lives with the user, so a backup takes one row lock.
    R"SQL(
ALTER TABLE users ADD COLUMN backup_version INTEGER NOT NULL DEFAULT 0;
UPDATE users SET backup_version =
  COALESCE((SELECT MAX(version) FROM backups WHERE user_id = users.id), 0);
)SQL",
};

// How many batch marks per user are kept to recognise a resent batch.
constexpr int kBatchMarks = 16;

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
  }
}

class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
  ~Statement() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  Statement& Bind(int i, std::int64_t v) {
    Check(db_, sqlite3_bind_int64(s_, i, v), "bind");
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    Check(db_, sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_STATIC),
          "bind");
    return *this;
  }
  // True while a row is available.
  bool Step() {
    int rc = sqlite3_step(s_);
    Check(db_, rc, "step");
    return rc == SQLITE_ROW;
  }
  std::int64_t Int(int col) { return sqlite3_column_int64(s_, col); }
  std::string Text(int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : "";
  }
  int Changes() { return sqlite3_changes(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_;
};

class Connection {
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
  void Exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(std::string("sqlite: ") + msg);
    }
  }
  void Checkpoint() {
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  // Prepared once per connection, reused afterwards.
  Statement Prepare(const char* sql) {
    auto& s = statements_[sql];
    if (!s)
      Check(db_, sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr),
            "prepare");
    return Statement(db_, s);
  }

 private:
  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE takes the write lock at once, so the checks inside see no concurrent writer.
class Transaction {
 public:
  explicit Transaction(Connection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (!done_) {
      try {
        c_.Exec("ROLLBACK");
      } catch (...) {
      }
    }
  }
  void Commit() {
    c_.Exec("COMMIT");
    done_ = true;
  }

 private:
  Connection& c_;
  bool done_ = false;
};

void Migrate(Connection& c) {
  c.Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY)");
  Transaction tx(c);
  auto current = c.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
  current.Step();
  std::int64_t done = current.Int(0);
  int version = 0;
  for (const char* sql : kMigrations) {
    if (++version <= done) continue;
    c.Exec(sql);
    c.Prepare("INSERT INTO schema_migrations(version) VALUES (?1)").Bind(1, version).Step();
  }
  tx.Commit();
}

// SQLite lets one writer in at a time and makes the others sleep and retry; the threads of this
// process queue on a mutex instead, which wastes no time asleep.
class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const std::string& path, int connections)
      : pool_(static_cast<std::size_t>(connections),
              [path] { return std::make_unique<Connection>(path); }) {
    auto c = pool_.Take();
    auto write = LockWriters();
    Migrate(*c);
  }

  std::int64_t CreateUser(const std::string& game, const std::string& passwordHash,
                          Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    auto s = c->Prepare(
        "INSERT INTO users(game, password_hash, created_at, updated_at) VALUES (?1, ?2, ?3, ?3) "
        "RETURNING id");
    s.Bind(1, game).Bind(2, passwordHash).Bind(3, now);
    s.Step();
    return s.Int(0);
  }

  std::optional<UserRecord> FindUser(std::int64_t id) override {
    auto c = pool_.Take();
    auto s = c->Prepare(
        "SELECT u.id, u.game, u.password_hash, u.referred_by IS NOT NULL, u.referred_to, "
        "u.created_at, u.updated_at, b.data, b.created_at FROM users u "
        "LEFT JOIN backups b ON b.user_id = u.id AND b.version = u.backup_version "
        "WHERE u.id = ?1");
    s.Bind(1, id);
    if (!s.Step()) return std::nullopt;
    UserRecord u;
    u.id = s.Int(0);
    u.game = s.Text(1);
    u.passwordHash = s.Text(2);
    u.referred = s.Int(3) != 0;
    u.referredTo = s.Int(4);
    u.createdAt = s.Int(5);
    u.updatedAt = s.Int(6);
    u.backup = s.Text(7);
    u.backupAt = s.Int(8);
    return u;
  }

  void StoreToken(const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                  Time expiresAt) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    c->Prepare("INSERT INTO tokens(hash, user_id, kind, expires_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, tokenHash)
        .Bind(2, userId)
        .Bind(3, static_cast<int>(kind))
        .Bind(4, expiresAt)
        .Step();
  }

  std::optional<TokenGrant> TokenOwner(const std::string& tokenHash, TokenKind kind,
                                       Time now) override {
    auto c = pool_.Take();
    auto s = c->Prepare(
        "SELECT user_id, expires_at FROM tokens WHERE hash = ?1 AND kind = ?2 AND expires_at > ?3");
    s.Bind(1, tokenHash).Bind(2, static_cast<int>(kind)).Bind(3, now);
    if (!s.Step()) return std::nullopt;
    return TokenGrant{s.Int(0), s.Int(1)};
  }

  std::optional<std::int64_t> SpendRefreshToken(const std::string& tokenHash, Time now,
                                                Time graceUntil) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    auto s = c->Prepare(
        "UPDATE tokens SET expires_at = MIN(expires_at, ?3) "
        "WHERE hash = ?1 AND kind = ?4 AND expires_at > ?2 RETURNING user_id");
    s.Bind(1, tokenHash).Bind(2, now).Bind(3, graceUntil).Bind(4, int(TokenKind::Refresh));
    if (!s.Step()) return std::nullopt;
    std::int64_t owner = s.Int(0);
    while (s.Step()) {
    }
    return owner;
  }

  void DeleteExpiredTokens(Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    c->Prepare("DELETE FROM tokens WHERE expires_at <= ?1").Bind(1, now).Step();
  }

  void PutBackup(std::int64_t userId, const std::string& base64, Time now,
                 int keepVersions) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    Transaction tx(*c);
    auto next = c->Prepare(
        "UPDATE users SET backup_version = backup_version + 1, updated_at = ?2 WHERE id = ?1 "
        "RETURNING backup_version");
    next.Bind(1, userId).Bind(2, now);
    if (!next.Step()) throw std::runtime_error("sqlite: no user " + std::to_string(userId));
    std::int64_t version = next.Int(0);
    while (next.Step()) {
    }
    c->Prepare("INSERT INTO backups(user_id, version, data, created_at) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, userId)
        .Bind(2, version)
        .Bind(3, base64)
        .Bind(4, now)
        .Step();
    c->Prepare("DELETE FROM backups WHERE user_id = ?1 AND version <= ?2")
        .Bind(1, userId)
        .Bind(2, version - keepVersions)
        .Step();
    tx.Commit();
  }

  int BackupVersions(std::int64_t userId) override {
    auto c = pool_.Take();
    auto s = c->Prepare("SELECT COUNT(*) FROM backups WHERE user_id = ?1");
    s.Bind(1, userId).Step();
    return static_cast<int>(s.Int(0));
  }

  AnalyticsOutcome StoreAnalytics(std::int64_t userId, const AnalyticsBatch& batch,
                                  Time now) override {
    auto c = pool_.Take();
    auto write = LockWriters();
    Transaction tx(*c);
    std::size_t skip = 0;
    {
      auto marks = c->Prepare(
          "SELECT line_count, hash FROM analytics_batches WHERE user_id = ?1 "
          "ORDER BY id DESC LIMIT ?2");
      marks.Bind(1, userId).Bind(2, kBatchMarks);
      while (marks.Step()) {
        auto count = static_cast<std::size_t>(marks.Int(0));
        if (count > skip && count <= batch.Size() && batch.PrefixHash(count) == marks.Text(1)) {
          skip = count;
        }
      }
    }
    AnalyticsOutcome out;
    out.skipped = skip;
    for (std::size_t i = skip; i < batch.Size(); ++i) {
      if (!batch.Valid(i)) {
        ++out.dropped;
        continue;
      }
      c->Prepare("INSERT INTO analytics_lines(user_id, line, received_at) VALUES (?1, ?2, ?3)")
          .Bind(1, userId)
          .Bind(2, batch.Line(i))
          .Bind(3, now)
          .Step();
      ++out.stored;
    }
    if (skip < batch.Size()) {
      c->Prepare(
           "INSERT INTO analytics_batches(user_id, line_count, hash, received_at) "
           "VALUES (?1, ?2, ?3, ?4)")
          .Bind(1, userId)
          .Bind(2, static_cast<std::int64_t>(batch.Size()))
          .Bind(3, batch.PrefixHash(batch.Size()))
          .Bind(4, now)
          .Step();
      c->Prepare(
           "DELETE FROM analytics_batches WHERE user_id = ?1 AND id NOT IN "
           "(SELECT id FROM analytics_batches WHERE user_id = ?1 ORDER BY id DESC LIMIT ?2)")
          .Bind(1, userId)
          .Bind(2, kBatchMarks)
          .Step();
    }
    tx.Commit();
    return out;
  }

  std::int64_t AnalyticsLineCount(std::int64_t userId) override {
    auto c = pool_.Take();
    auto s = c->Prepare("SELECT COUNT(*) FROM analytics_lines WHERE user_id = ?1");
    s.Bind(1, userId).Step();
    return s.Int(0);
  }

  ReferOutcome Refer(std::int64_t userId, std::int64_t referrerId, Time now) override {
    if (userId == referrerId) return {ReferOutcome::SelfReferral};
    auto c = pool_.Take();
    auto write = LockWriters();
    Transaction tx(*c);
    auto exists = c->Prepare("SELECT 1 FROM users WHERE id = ?1");
    exists.Bind(1, referrerId);
    if (!exists.Step()) return {ReferOutcome::UnknownReferrer};
    auto mark = c->Prepare(
        "UPDATE users SET referred_by = ?2, updated_at = ?3 "
        "WHERE id = ?1 AND referred_by IS NULL");
    mark.Bind(1, userId).Bind(2, referrerId).Bind(3, now).Step();
    if (mark.Changes() == 0) return {ReferOutcome::AlreadyReferred};
    c->Prepare("UPDATE users SET referred_to = referred_to + 1, updated_at = ?2 WHERE id = ?1")
        .Bind(1, referrerId)
        .Bind(2, now)
        .Step();
    tx.Commit();
    return {ReferOutcome::Credited};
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
