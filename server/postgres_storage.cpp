#include "postgres_storage.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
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
    if (Alive() && !stale_ && !Dropped()) return;
    stale_ = false;
    PQreset(c_);
    prepared_.clear();
    if (PQstatus(c_) != CONNECTION_OK) {
      throw std::runtime_error(std::string("postgresql: connection lost: ") + PQerrorMessage(c_));
    }
    PlanOnce();
  }

  bool Alive() const { return PQstatus(c_) == CONNECTION_OK; }

  void Exec(const char* sql) override { PQclear(Check(PQexec(c_, sql))); }

  // Prepared once per connection, then run with text parameters.
  int Execute(const char* sql, std::initializer_list<Param> params, const OnRow& onRow) override {
    const std::string& name = Prepared(sql, params.size());
    Values values(params);
    PGresult* r =
        Check(PQexecPrepared(c_, name.c_str(), values.count(), values.text(), nullptr, nullptr, 0));
    struct Clear {
      PGresult* r;
      ~Clear() { PQclear(r); }
    } clear{r};
    if (onRow) {
      for (int row = 0; row < PQntuples(r); ++row) onRow(ResultRow(r, row));
    }
    return std::atoi(PQcmdTuples(r));
  }

  struct Statement {
    const char* sql;
    std::initializer_list<Param> params;
  };

  // Runs the statements in order as one transaction, all sent before any answer is awaited: one
  // round trip however many there are. Either all of them take effect or none does.
  void RunAsOne(std::initializer_list<Statement> statements) {
    std::vector<const std::string*> names;
    for (const Statement& st : statements) names.push_back(&Prepared(st.sql, st.params.size()));
    if (PQenterPipelineMode(c_) != 1) Fail("cannot start a pipeline");
    std::string error;
    std::size_t i = 0;
    for (const Statement& st : statements) {
      Values values(st.params);
      if (PQsendQueryPrepared(c_, names[i++]->c_str(), values.count(), values.text(), nullptr,
                              nullptr, 0) != 1) {
        error = PQerrorMessage(c_);
        break;
      }
    }
    // The statements before the sync are one implicit transaction; after a failure the server
    // skips the rest up to the sync, whose result ends the pipeline's answers.
    if (error.empty() && PQpipelineSync(c_) != 1) error = PQerrorMessage(c_);
    if (error.empty()) error = AwaitSync();
    // With answers left unread the connection is reset before its next use.
    if (PQexitPipelineMode(c_) != 1) stale_ = true;
    if (!error.empty()) throw std::runtime_error("postgresql: " + error);
  }

 private:
  // A server that restarts (or ends its backends) closes the connections sitting in the pool;
  // libpq learns of it only by reading, and the next query would fail. With no query out,
  // anything to read is the server's farewell, its end of the stream, or a notice.
  // An idle connection hears nothing from a healthy server (no LISTEN here): anything waiting on
  // it is the server's goodbye ("terminating connection"), which can come a moment before the
  // socket closes. Either way the connection is made again.
  bool Dropped() {
    pollfd p{PQsocket(c_), POLLIN | POLLRDHUP, 0};
    return poll(&p, 1, 0) != 0;
  }

  // Every statement here finds its rows by key, so the plan made once per connection is as good
  // as one made for the parameters. Left to choose, PostgreSQL kept planning the backup's
  // statement afresh on every execution (a fifth of its CPU a PUT), its estimate of the generic
  // plan being the dearer one.
  void PlanOnce() { Exec("SET plan_cache_mode = force_generic_plan"); }

  const std::string& Prepared(const char* sql, std::size_t paramCount) {
    std::string next = "s";
    next += std::to_string(prepared_.size());
    auto [it, fresh] = prepared_.try_emplace(sql, std::move(next));
    if (fresh) {
      try {
        PQclear(
            Check(PQprepare(c_, it->second.c_str(), sql, static_cast<int>(paramCount), nullptr)));
      } catch (...) {
        prepared_.erase(it);
        throw;
      }
    }
    return it->second;
  }

  // The parameters as texts; numbers are written out here.
  class Values {
   public:
    explicit Values(std::initializer_list<Param> params) {
      numbers_.reserve(params.size());
      for (const Param& p : params) {
        texts_.push_back(p.text ? p.text->c_str()
                                : numbers_.emplace_back(std::to_string(p.number)).c_str());
      }
    }
    int count() const { return static_cast<int>(texts_.size()); }
    const char* const* text() const { return texts_.data(); }

   private:
    std::vector<std::string> numbers_;
    std::vector<const char*> texts_;
  };

  // Reads the pipeline's answers up to its sync; returns the first error, if any.
  std::string AwaitSync() {
    std::string error;
    for (;;) {
      PGresult* r = PQgetResult(c_);
      if (!r) {
        if (PQstatus(c_) != CONNECTION_OK) return PQerrorMessage(c_);
        continue;  // the end of one statement's results
      }
      const auto status = PQresultStatus(r);
      if (status == PGRES_FATAL_ERROR && error.empty()) error = PQresultErrorMessage(r);
      PQclear(r);
      if (status == PGRES_PIPELINE_SYNC) return error;
    }
  }

  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("postgresql: ") + what + ": " + PQerrorMessage(c_));
  }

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
  bool stale_ = false;
};

// Calls that arrive while others are in flight ride together in the next batch, so a round trip
// to the database (and for writes, a commit) carries every call waiting at that moment.
// Whoever finds a batch slot free takes every queued call that may join, and runs the batch on
// its own thread; the rest wait for their outcome. A lone call goes out at once: nothing waits
// to fill a batch. `Call` derives from Batched.
struct Batched {
  std::exception_ptr error;
  bool taken = false;  // in a batch under way
  bool done = false;
  std::condition_variable woken;  // under the batches' mutex
};

// Any call may join any batch.
constexpr auto kAnyJoins = [](const auto&, const auto&) { return true; };

template <typename Call>
class Batches {
 public:
  explicit Batches(int inFlight) : inFlight_(inFlight) {}

  // `run(batch)` does every call of the batch or throws to fail them all; `joins(batch, call)`
  // says whether `call` may go in `batch` (one that may not waits for a later batch).
  template <typename Run, typename Joins = decltype(kAnyJoins)>
  void Do(Call& me, const Run& run, const Joins& joins = kAnyJoins) {
    std::unique_lock lock(mutex_);
    queued_.push_back(&me);
    while (!me.done) {
      if (!me.taken && running_ < inFlight_) {
        std::vector<Call*> batch;
        std::erase_if(queued_, [&](Call* c) {
          if (!joins(batch, *c)) return false;
          c->taken = true;
          batch.push_back(c);
          return true;
        });
        ++running_;
        lock.unlock();
        try {
          run(batch);
        } catch (...) {
          for (Call* c : batch) c->error = std::current_exception();
        }
        lock.lock();
        --running_;
        for (Call* c : batch) {
          c->done = true;
          c->woken.notify_one();
        }
        // The slot is free again: the oldest call still queued takes it.
        if (!queued_.empty()) queued_.front()->woken.notify_one();
      } else {
        me.woken.wait(lock);
      }
    }
    if (me.error) std::rethrow_exception(me.error);
  }

 private:
  const int inFlight_;
  std::mutex mutex_;
  std::vector<Call*> queued_;
  int running_ = 0;
};

// A text[] literal of `items`, each quoted, so nothing in them can end an element early.
template <typename Items, typename Text>
std::string TextArray(const Items& items, const Text& text) {
  std::string out = "{";
  for (const auto& item : items) {
    if (out.size() > 1) out += ',';
    out += '"';
    const auto& value = text(item);  // may be a temporary, kept alive here
    const std::string_view t = value;
    // A backup is Base64, which needs no escaping: it is copied whole.
    for (std::size_t at = 0; at < t.size();) {
      const std::size_t special = std::min(t.find_first_of("\"\\", at), t.size());
      out.append(t, at, special - at);
      if (special == t.size()) break;
      out += '\\';
      out += t[special];
      at = special + 1;
    }
    out += '"';
  }
  out += '}';
  return out;
}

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

 private:
  // A read that failed because its connection broke under it is run once more on a new one: it
  // changed nothing. (A write is not: it may have committed before the break.)
  template <typename Query>
  auto RetriedRead(const Query& query) {
    auto c = Take();
    try {
      return query(*c);
    } catch (const std::runtime_error&) {
      if (c->Alive()) throw;
      c->Revive();
      return query(*c);
    }
  }

 public:
  std::int64_t CreateUser(const std::string& game, const std::string& passwordHash,
                          Time now) override {
    return sql::CreateUser(*Take(), game, passwordHash, now);
  }

  std::optional<UserRecord> FindUser(std::int64_t id) override {
    Read me;
    me.id = id;
    reads_.Do(me, [this](const std::vector<Read*>& batch) { RunReads(batch); });
    return std::move(me.user);
  }

  void StoreToken(const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                  Time expiresAt) override {
    sql::StoreToken(*Take(), tokenHash, userId, kind, expiresAt);
  }

  std::optional<TokenGrant> TokenOwner(const std::string& tokenHash, TokenKind kind,
                                       Time now) override {
    return RetriedRead([&](SqlSession& c) { return sql::TokenOwner(c, tokenHash, kind, now); });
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

  void PutBackup(std::int64_t userId, const std::string& base64, Time now,
                 int keepVersions) override {
    Put me;
    me.userId = userId;
    me.base64 = &base64;
    me.now = now;
    me.keepVersions = keepVersions;
    // Two backups of one account go in different batches, one after the other: each gets its
    // own version.
    puts_.Do(
        me, [this](const std::vector<Put*>& batch) { RunPuts(batch); },
        [](const std::vector<Put*>& batch, const Put& put) {
          return std::none_of(batch.begin(), batch.end(),
                              [&](const Put* p) { return p->userId == put.userId; });
        });
  }

  int BackupVersions(std::int64_t userId) override {
    return RetriedRead([&](SqlSession& c) { return sql::BackupVersions(c, userId); });
  }

  AnalyticsOutcome StoreAnalytics(std::int64_t userId, const AnalyticsBatch& batch, Time now,
                                  const AnalyticsLimits& limits) override {
    auto c = Take();
    SqlTransaction tx(*c);
    // Two copies of one batch arriving together are stored one after the other.
    c->Run("SELECT 1 FROM users WHERE id = $1 FOR UPDATE", {userId});
    AnalyticsOutcome out = sql::StoreAnalytics(*c, userId, batch, now, limits);
    tx.Commit();
    return out;
  }

  std::int64_t AnalyticsLineCount(std::int64_t userId) override {
    return RetriedRead([&](SqlSession& c) { return sql::AnalyticsLineCount(c, userId); });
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
  struct Read : Batched {
    std::int64_t id = 0;
    std::optional<UserRecord> user;
  };

  struct Put : Batched {
    std::int64_t userId = 0;
    const std::string* base64 = nullptr;
    Time now = 0;
    int keepVersions = 0;
  };

  void RunReads(const std::vector<Read*>& batch) {
    std::map<std::int64_t, UserRecord> found;
    const std::string ids = TextArray(batch, [](const Read* r) { return std::to_string(r->id); });
    RetriedRead([&](SqlSession& c) {
      found.clear();
      c.Run(KELVO_SELECT_USER_RECORDS "WHERE u.id = ANY($1::bigint[])", {ids}, [&](const Row& row) {
        UserRecord u = sql::UserFromRow(row);
        found.emplace(u.id, std::move(u));
      });
    });
    for (Read* r : batch) {
      if (auto it = found.find(r->id); it != found.end()) r->user = it->second;
    }
  }

  // Each account's row counts its versions and takes the lock that orders its backups. A batch
  // locks its accounts in the order of their ids, so two batches (of this process or another)
  // never wait on each other in a circle. The trim sees the statement's snapshot, so a new
  // version is never among those it drops. The ids are named again where the tables are read,
  // so the plan made once finds the rows by key: joined only to the batch's list, a small
  // table (or one full of versions not yet vacuumed) was scanned whole for every batch.
  void RunPuts(const std::vector<Put*>& batch) {
    const std::string ids =
        TextArray(batch, [](const Put* p) { return std::to_string(p->userId); });
    const std::string data =
        TextArray(batch, [](const Put* p) -> const std::string& { return *p->base64; });
    const std::string times = TextArray(batch, [](const Put* p) { return std::to_string(p->now); });
    const std::string keep =
        TextArray(batch, [](const Put* p) { return std::to_string(p->keepVersions); });
    Take()->RunAsOne({
        {"SELECT id FROM users WHERE id = ANY($1::bigint[]) ORDER BY id FOR UPDATE", {ids}},
        {"WITH p AS (SELECT * FROM unnest($1::bigint[], $2::text[], $3::bigint[], $4::int[]) "
         "AS p(user_id, data, at, keep)), "
         "v AS (UPDATE users u SET backup_version = u.backup_version + 1, updated_at = p.at "
         "FROM p WHERE u.id = ANY($1::bigint[]) AND u.id = p.user_id "
         "RETURNING u.id, u.backup_version), "
         "ins AS (INSERT INTO backups(user_id, version, data, created_at) "
         "SELECT v.id, v.backup_version, p.data, p.at FROM v JOIN p ON p.user_id = v.id "
         "RETURNING user_id, version) "
         "DELETE FROM backups b USING ins, p WHERE b.user_id = ANY($1::bigint[]) AND "
         "b.user_id = ins.user_id AND "
         "p.user_id = ins.user_id AND b.version <= ins.version - p.keep",
         {ids, data, times, keep}},
    });
  }

  ConnectionPool<Connection>::Lease Take() {
    auto c = pool_.Take();
    c->Revive();
    return c;
  }

  ConnectionPool<Connection> pool_;
  // Each read holds a reader thread, so there are only ever as many callers as readers: a limit
  // near that count would never combine anything. Two keep a slow batch from holding every read
  // and halved PostgreSQL's CPU a read under load; four made the reads slower and dearer.
  Batches<Read> reads_{2};
  // Two write batches a process: more made each batch smaller without more backups a second.
  Batches<Put> puts_{2};
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int connections) {
  return std::make_unique<PostgresStorage>(url, connections);
}

}  // namespace kelvo::server
