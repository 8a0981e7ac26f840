#include "postgres_storage.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "connection_pool.h"
#include "sql_shared.h"

namespace kelvo::server {
namespace {

// Any fixed number; it keeps two processes that start together from migrating at once.
constexpr const char* kMigrationLock = "SELECT pg_advisory_lock(7318402)";
constexpr const char* kMigrationUnlock = "SELECT pg_advisory_unlock(7318402)";

class ResultRow final : public Row {
 public:
  ResultRow(const PGresult* r, int row) : r_(r), row_(row) {}
  std::int64_t Int(int col) const override {
    return PQgetisnull(r_, row_, col) ? 0 : std::stoll(PQgetvalue(r_, row_, col));
  }
  std::string Text(int col) const override {
    return std::string(PQgetvalue(r_, row_, col),
                       static_cast<std::size_t>(PQgetlength(r_, row_, col)));
  }

 private:
  const PGresult* r_;
  int row_;
};

class Connection final : public SqlSession {
 public:
  explicit Connection(const std::string& url) : c_(PQconnectdb(url.c_str())) {
    if (PQstatus(c_) != CONNECTION_OK) {
      std::string msg = PQerrorMessage(c_);
      PQfinish(c_);
      throw std::runtime_error("postgresql: cannot connect: " + msg);
    }
    try {
      PlanOnce();
    } catch (...) {
      PQfinish(c_);
      throw;
    }
  }
  ~Connection() { PQfinish(c_); }

  // A connection the server dropped is made again before it is used.
  void Revive() {
    if (PQstatus(c_) == CONNECTION_OK) return;
    PQreset(c_);
    prepared_.clear();
    if (PQstatus(c_) != CONNECTION_OK) {
      throw std::runtime_error(std::string("postgresql: connection lost: ") + PQerrorMessage(c_));
    }
    PlanOnce();
  }

  void Exec(const char* sql) override { PQclear(Check(PQexec(c_, sql))); }

  // Prepared once per connection, then run with text parameters.
  int Execute(const char* sql, std::initializer_list<Param> params, const OnRow& onRow) override {
    std::string next = "s";
    next += std::to_string(prepared_.size());
    auto [it, fresh] = prepared_.try_emplace(sql, std::move(next));
    const std::string& name = it->second;
    if (fresh) {
      try {
        PQclear(Check(PQprepare(c_, name.c_str(), sql, static_cast<int>(params.size()), nullptr)));
      } catch (...) {
        prepared_.erase(it);
        throw;
      }
    }
    std::vector<std::string> numbers;
    numbers.reserve(params.size());
    std::vector<const char*> values;
    for (const Param& p : params) {
      if (p.text) {
        values.push_back(p.text->c_str());
      } else {
        values.push_back(numbers.emplace_back(std::to_string(p.number)).c_str());
      }
    }
    PGresult* r = Check(PQexecPrepared(c_, name.c_str(), static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0));
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{r};
    if (onRow) {
      for (int row = 0; row < PQntuples(r); ++row) onRow(ResultRow(r, row));
    }
    return std::atoi(PQcmdTuples(r));
  }

 private:
  // Every statement here finds its rows by key, so the plan made once per connection is as good
  // as one made for the parameters. Left to choose, PostgreSQL kept planning the backup's
  // statement afresh on every execution (a fifth of its CPU a PUT), its estimate of the generic
  // plan being the dearer one.
  void PlanOnce() { Exec("SET plan_cache_mode = force_generic_plan"); }

  // Returns the result to the caller, who clears it; a failed one is cleared here.
  PGresult* Check(PGresult* r) {
    auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      PQclear(r);
      throw std::runtime_error(std::string("postgresql: ") + PQerrorMessage(c_));
    }
    return r;
  }

  PGconn* c_;
  std::map<const char*, std::string> prepared_;
};

class PostgresStorage final : public Storage {
 public:
  PostgresStorage(const std::string& url, int connections)
      : pool_(static_cast<std::size_t>(connections),
              [url] { return std::make_unique<Connection>(url); }) {
    auto c = Take();
    c->Exec(kMigrationLock);
    try {
      SqlTransaction tx(*c);
      sql::Migrate(*c, Dialect::Postgres);
      tx.Commit();
    } catch (...) {
      c->Exec(kMigrationUnlock);
      throw;
    }
    c->Exec(kMigrationUnlock);
  }

  bool ReadsBlock() const override { return true; }

  std::int64_t CreateUser(const std::string& game, const std::string& passwordHash,
                          Time now) override {
    return sql::CreateUser(*Take(), game, passwordHash, now);
  }

  // Reads that arrive while others are in flight ride together in the next statement, so a
  // round trip to the database carries every read waiting at that moment. Whoever finds a batch
  // slot free takes all that is queued and runs it on its own thread; the rest wait for their
  // result. A lone read goes out at once: nothing waits to fill a batch.
  std::optional<UserRecord> FindUser(std::int64_t id) override {
    Read me;
    me.id = id;
    std::unique_lock lock(readsMutex_);
    queued_.push_back(&me);
    while (!me.done) {
      if (!me.taken && batchesInFlight_ < kBatchesInFlight) {
        std::vector<Read*> batch;
        batch.swap(queued_);
        for (Read* r : batch) r->taken = true;
        ++batchesInFlight_;
        lock.unlock();
        RunBatch(batch);
        lock.lock();
        --batchesInFlight_;
        for (Read* r : batch) {
          r->done = true;
          r->woken.notify_one();
        }
        // The slot is free again: the oldest read still queued takes it.
        if (!queued_.empty()) queued_.front()->woken.notify_one();
      } else {
        me.woken.wait(lock);
      }
    }
    if (me.error) std::rethrow_exception(me.error);
    return std::move(me.user);
  }

  void StoreToken(const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                  Time expiresAt) override {
    sql::StoreToken(*Take(), tokenHash, userId, kind, expiresAt);
  }

  std::optional<TokenGrant> TokenOwner(const std::string& tokenHash, TokenKind kind,
                                       Time now) override {
    return sql::TokenOwner(*Take(), tokenHash, kind, now);
  }

  std::optional<std::int64_t> SpendRefreshToken(const std::string& tokenHash, Time now,
                                                Time graceUntil) override {
    return sql::SpendRefreshToken(*Take(), tokenHash, now, graceUntil);
  }

  // Runs now and then: also drops the rate-limit windows that have passed.
  void DeleteExpiredTokens(Time now) override {
    auto c = Take();
    sql::DeleteExpiredTokens(*c, now);
    c->Run("DELETE FROM rate_hits WHERE window_start < $1", {now - 3600});
  }

  // One statement: the update of the user takes its row lock, so two backups of one user get
  // two versions; all parts see the same snapshot, so the new row is never among those trimmed.
  void PutBackup(std::int64_t userId, const std::string& base64, Time now,
                 int keepVersions) override {
    Take()->Run(
        "WITH v AS (UPDATE users SET backup_version = backup_version + 1, "
        "updated_at = $3 WHERE id = $1 RETURNING backup_version), "
        "ins AS (INSERT INTO backups(user_id, version, data, created_at) "
        "SELECT $1, backup_version, $2, $3 FROM v RETURNING version) "
        "DELETE FROM backups WHERE user_id = $1 AND "
        "version <= (SELECT version FROM ins) - $4",
        {userId, base64, now, keepVersions});
  }

  int BackupVersions(std::int64_t userId) override { return sql::BackupVersions(*Take(), userId); }

  AnalyticsOutcome StoreAnalytics(std::int64_t userId, const AnalyticsBatch& batch,
                                  Time now) override {
    auto c = Take();
    SqlTransaction tx(*c);
    // Two copies of one batch arriving together are stored one after the other.
    c->Run("SELECT 1 FROM users WHERE id = $1 FOR UPDATE", {userId});
    AnalyticsOutcome out = sql::StoreAnalytics(*c, userId, batch, now);
    tx.Commit();
    return out;
  }

  std::int64_t AnalyticsLineCount(std::int64_t userId) override {
    return sql::AnalyticsLineCount(*Take(), userId);
  }

  ReferOutcome Refer(std::int64_t userId, std::int64_t referrerId, Time now) override {
    auto c = Take();
    SqlTransaction tx(*c);
    ReferOutcome out = sql::Refer(*c, userId, referrerId, now);
    tx.Commit();
    return out;
  }

  bool Hit(const std::string& key, Time windowStart, int limit) override {
    return Take()->Run(
               "INSERT INTO rate_hits(key, window_start, hits) VALUES ($1, $2, 1) "
               "ON CONFLICT (key, window_start) DO UPDATE SET hits = rate_hits.hits + 1 "
               "WHERE rate_hits.hits < $3 RETURNING hits",
               {key, windowStart, limit}) == 1;
  }

 private:
  // Each read holds a reader thread, so there are only ever as many callers as readers: a limit
  // near that count would never combine anything. Two keep a slow batch from holding every read
  // and halved PostgreSQL's CPU a read under load; four saved less.
  static constexpr int kBatchesInFlight = 2;

  struct Read {
    std::int64_t id = 0;
    std::optional<UserRecord> user;
    std::exception_ptr error;
    bool taken = false;  // in a batch under way
    bool done = false;
    std::condition_variable woken;  // under readsMutex_
  };

  // Fills every read of the batch, or fails them all with the same error.
  void RunBatch(const std::vector<Read*>& batch) {
    try {
      std::string ids = "{";
      for (const Read* r : batch) {
        if (ids.size() > 1) ids += ',';
        ids += std::to_string(r->id);
      }
      ids += '}';
      std::map<std::int64_t, UserRecord> found;
      Take()->Run(KELVO_SELECT_USER_RECORDS "WHERE u.id = ANY($1::bigint[])", {ids},
                  [&](const Row& row) {
                    UserRecord u = sql::UserFromRow(row);
                    found.emplace(u.id, std::move(u));
                  });
      for (Read* r : batch) {
        if (auto it = found.find(r->id); it != found.end()) r->user = it->second;
      }
    } catch (...) {
      for (Read* r : batch) r->error = std::current_exception();
    }
  }

  ConnectionPool<Connection>::Lease Take() {
    auto c = pool_.Take();
    c->Revive();
    return c;
  }

  ConnectionPool<Connection> pool_;
  std::mutex readsMutex_;
  std::vector<Read*> queued_;
  int batchesInFlight_ = 0;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int connections) {
  return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace kelvo::server
