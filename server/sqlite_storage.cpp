#include "sqlite_storage.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "connection_pool.h"
#include "sql_shared.h"

namespace kelvo::server {
namespace {

// SQLite's message, with the system's reason when a file operation failed (a full disk).
// Called right after the failed call: SQLite does not always keep the reason of a failed write,
// whose errno is then still the thread's.
std::string Failure(sqlite3* db, int rc) {
  const int lastErrno = errno;
  std::string msg = sqlite3_errmsg(db);
  const int primary = rc & 0xff;
  const int sys = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : lastErrno;
  if (sys != 0 &&
      (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN)) {
    msg += " (";
    msg += std::strerror(sys);
    msg += ")";
  }
  return msg;
}

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
    throw std::runtime_error(std::string("sqlite: ") + what + ": " + Failure(db, rc));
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

// The database holds password and token hashes: a new file is the owner's alone. SQLite gives its
// log and shared-memory files the database's mode.
void CreatePrivately(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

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
    // When the log starts over, the file is cut back to this size (over the length at which
    // the log is started over, so that it is seldom cut and grown again).
    Exec("PRAGMA journal_size_limit=201326592");
    Exec("PRAGMA foreign_keys=ON");
  }
  ~Connection() {
    for (auto& [sql, s] : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }
  void Exec(const char* sql) override {
    if (const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      throw std::runtime_error(std::string("sqlite: ") + Failure(db_, rc));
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
  // Copies what it can of the log back without waiting for anyone; gives the log's length and
  // how much of it is copied. False when another checkpoint is running.
  bool Checkpoint(int* log = nullptr, int* copied = nullptr) {
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, log, copied) ==
           SQLITE_OK;
  }
  std::string File() const { return sqlite3_db_filename(db_, "main"); }
  std::string LogFile() const { return sqlite3_filename_wal(sqlite3_db_filename(db_, "main")); }
  // Keeps `frames` at the length of the log after each commit of this connection.
  void WatchLog(std::atomic<int>& frames) {
    sqlite3_wal_hook(
        db_,
        [](void* to, sqlite3*, const char*, int n) {
          static_cast<std::atomic<int>*>(to)->store(n);
          return SQLITE_OK;
        },
        &frames);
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

// A file to sync beside SQLite: syncing sooner than it does never changes what a crash can
// lose. Does nothing when the file cannot be opened.
class SyncedFile {
 public:
  explicit SyncedFile(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~SyncedFile() {
    if (fd_ >= 0) close(fd_);
  }
  SyncedFile(const SyncedFile&) = delete;
  SyncedFile& operator=(const SyncedFile&) = delete;
  void Sync() const {
    if (fd_ >= 0) fdatasync(fd_);
  }

 private:
  int fd_;
};

// BEGIN IMMEDIATE takes the write lock at once, so the checks inside see no concurrent writer.
constexpr const char* kBeginWrite = "BEGIN IMMEDIATE";
// The log is copied back into the database file this often when it holds this many new frames.
constexpr auto kCheckpointEvery = std::chrono::milliseconds(100);
constexpr int kCheckpointFrames = 64;
// A checkpoint syncs the log before it copies and the database file after; with the writer
// held, those syncs cost about 2 ms a MiB still unwritten on the busy disk, and the log grows
// by up to 100 MiB a second. So a thread of its own syncs both this often beside the writer,
// which leaves those syncs almost nothing to flush.
constexpr auto kSyncEvery = std::chrono::milliseconds(2);

// A write waiting for the writer thread, told once its batch has committed or failed. Not a
// std::binary_semaphore: its waiters spin on sched_yield before they sleep, and with dozens of
// them on a few cores that yielding took CPU from the writer and the event loops.
struct WriteJob {
  explicit WriteJob(std::function<void(SqlSession&)> w) : work(std::move(w)) {}
  std::function<void(SqlSession&)> work;
  std::exception_ptr error;

  void Wait() {
    std::unique_lock lock(mutex);
    told.wait(lock, [this] { return finished; });
  }
  // The job may be gone once this returns: its request goes on.
  void Tell() {
    std::lock_guard lock(mutex);
    finished = true;
    told.notify_one();
  }

 private:
  std::mutex mutex;
  std::condition_variable told;
  bool finished = false;
};

// SQLite lets one writer in at a time, and every commit of its own costs a transaction. So one
// writer thread takes every write waiting and commits them together (group commit), each in a
// savepoint of its own, so that a failed write fails only its own request. Reads run on a pool
// of connections beside it, on the last committed state.
class SqliteStorage final : public Storage {
 public:
  SqliteStorage(const std::string& path, int connections, SqliteLogLimits limits)
      : limits_(limits),
        pool_(static_cast<std::size_t>(connections),
              [path] { return std::make_unique<Connection>(path); }),
        writer_((CreatePrivately(path), std::make_unique<Connection>(path))) {
    {
      SqlTransaction tx(*writer_, kBeginWrite);
      sql::Migrate(*writer_, Dialect::Sqlite);
      tx.Commit();
    }
    writer_->WatchLog(logFrames_);
    syncThread_ =
        std::thread([this, log = writer_->LogFile(), db = writer_->File()] { SyncLoop(log, db); });
    writeThread_ = std::thread([this] { WriteLoop(); });
    checkpointThread_ =
        std::thread([this, c = std::make_unique<Connection>(path)] { CheckpointLoop(*c); });
  }

  ~SqliteStorage() override {
    {
      std::lock_guard lock(queueMutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    stopped_.notify_one();
    WakeSync([this] { syncing_ = false; });
    writeThread_.join();
    checkpointThread_.join();
    syncThread_.join();
  }

  std::int64_t CreateUser(const std::string& game, const std::string& passwordHash,
                          Time now) override {
    std::int64_t id = 0;
    Write([&](SqlSession& s) { id = sql::CreateUser(s, game, passwordHash, now); });
    return id;
  }

  std::optional<UserRecord> FindUser(std::int64_t id) override {
    return sql::FindUser(*pool_.Take(), id);
  }

  void StoreToken(const std::string& tokenHash, std::int64_t userId, TokenKind kind,
                  Time expiresAt) override {
    Write([&](SqlSession& s) { sql::StoreToken(s, tokenHash, userId, kind, expiresAt); });
  }

  std::optional<TokenGrant> TokenOwner(const std::string& tokenHash, TokenKind kind,
                                       Time now) override {
    return sql::TokenOwner(*pool_.Take(), tokenHash, kind, now);
  }

  std::optional<std::int64_t> SpendRefreshToken(const std::string& tokenHash, Time now,
                                                Time graceUntil) override {
    std::optional<std::int64_t> owner;
    Write([&](SqlSession& s) { owner = sql::SpendRefreshToken(s, tokenHash, now, graceUntil); });
    return owner;
  }

  void DeleteExpiredTokens(Time now) override {
    Write([&](SqlSession& s) { sql::DeleteExpiredTokens(s, now); });
  }

  void PutBackup(std::int64_t userId, const std::string& base64, Time now,
                 int keepVersions) override {
    Write([&](SqlSession& s) {
      std::optional<std::int64_t> version;
      s.Run(
          "UPDATE users SET backup_version = backup_version + 1, updated_at = $2 WHERE id = $1 "
          "RETURNING backup_version",
          {userId, now}, [&](const Row& r) { version = r.Int(0); });
      if (!version) {
        std::string msg = "sqlite: no user ";
        msg += std::to_string(userId);
        throw std::runtime_error(msg);
      }
      s.Run("INSERT INTO backups(user_id, version, data, created_at) VALUES ($1, $2, $3, $4)",
            {userId, *version, base64, now});
      s.Run("DELETE FROM backups WHERE user_id = $1 AND version <= $2",
            {userId, *version - keepVersions});
    });
  }

  int BackupVersions(std::int64_t userId) override {
    return sql::BackupVersions(*pool_.Take(), userId);
  }

  AnalyticsOutcome StoreAnalytics(std::int64_t userId, const AnalyticsBatch& batch, Time now,
                                  const AnalyticsLimits& limits) override {
    AnalyticsOutcome out;
    Write([&](SqlSession& s) { out = sql::StoreAnalytics(s, userId, batch, now, limits); });
    return out;
  }

  std::int64_t AnalyticsLineCount(std::int64_t userId) override {
    return sql::AnalyticsLineCount(*pool_.Take(), userId);
  }

  ReferOutcome Refer(std::int64_t userId, std::int64_t referrerId, Time now) override {
    ReferOutcome out{};
    Write([&](SqlSession& s) { out = sql::Refer(s, userId, referrerId, now); });
    return out;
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
  // Returns once the write is committed; throws what the write, or its batch's commit, threw.
  void Write(std::function<void(SqlSession&)> work) {
    WriteJob job(std::move(work));
    {
      std::lock_guard lock(queueMutex_);
      queue_.push_back(&job);
    }
    wake_.notify_one();
    job.Wait();
    if (job.error) std::rethrow_exception(job.error);
  }

  void WriteLoop() {
    pthread_setname_np(pthread_self(), "sqlite-writer");
    std::vector<WriteJob*> batch;
    for (;;) {
      {
        std::unique_lock lock(queueMutex_);
        wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        if (queue_.empty()) return;
        batch.swap(queue_);
      }
      Commit(batch);
      WakeSync([] {});
      // A job told may be gone at once: its request returns.
      for (WriteJob* job : batch) job->Tell();
      batch.clear();
      if (tailWanted_.exchange(false) || logFrames_ > limits_.boundFrames) {
        std::lock_guard one(checkpointMutex_);
        writer_->Checkpoint();
      }
    }
  }

  // The log only starts over once a checkpoint has copied all of it, which never happens while
  // writes keep appending (it grew by 100 MB a second under PUTs, and every write slowed). So
  // this thread copies the log back beside the writer, often, so that little is ever left to
  // copy; once the log is long, the writer copies that little between two batches, and its
  // next batch starts the log over. That pause (a few frames and two fsyncs) holds the writes
  // back, so it comes seldom.
  void CheckpointLoop(Connection& c) {
    pthread_setname_np(pthread_self(), "sqlite-checkpt");
    const SyncedFile db(c.File());
    int copied = 0;
    std::unique_lock lock(queueMutex_);
    while (!stopping_) {
      stopped_.wait_for(lock, kCheckpointEvery);
      const int frames = logFrames_;
      if (frames < copied) copied = 0;  // the log started over
      if (stopping_ || frames < copied + kCheckpointFrames) continue;
      lock.unlock();
      int log = 0;
      const auto checkpoint = [&] {
        std::lock_guard one(checkpointMutex_);
        return c.Checkpoint(&log, &copied);
      };
      if (checkpoint()) {
        const bool due = log >= limits_.restartFrames;
        // Catching up with the writer leaves little for its pause; past the bound the writer
        // takes over.
        for (int i = 0; due && log - copied > limits_.tailFrames && i < 8; ++i) {
          if (logFrames_ > limits_.boundFrames || !checkpoint()) break;
        }
        if (due && log - copied <= limits_.tailFrames) {
          // What this thread copied is synced now, beside the writer, not in its pause.
          db.Sync();
          tailWanted_ = true;
        }
        WakeSync([this] { ++checkpoints_; });
      }
      lock.lock();
    }
  }

  void SyncLoop(const std::string& logFile, const std::string& dbFile) {
    pthread_setname_np(pthread_self(), "sqlite-sync");
    const SyncedFile log(logFile);
    const SyncedFile db(dbFile);
    int frames = 0;
    unsigned checkpoints = 0;
    while (true) {
      {
        // An idle server sleeps here, not in a loop of short sleeps.
        std::unique_lock lock(syncMutex_);
        syncWake_.wait(
            lock, [&] { return !syncing_ || logFrames_ != frames || checkpoints_ != checkpoints; });
        if (!syncing_) return;
      }
      std::this_thread::sleep_for(kSyncEvery);
      if (logFrames_ != frames) {
        frames = logFrames_;
        log.Sync();
      }
      if (checkpoints_ != checkpoints) {
        checkpoints = checkpoints_;
        db.Sync();
      }
    }
  }

  // Changes what the sync thread waits for under its mutex, so the change is never missed.
  template <class Change>
  void WakeSync(Change change) {
    {
      std::lock_guard lock(syncMutex_);
      change();
    }
    syncWake_.notify_one();
  }

  void Commit(const std::vector<WriteJob*>& batch) {
    try {
      SqlTransaction tx(*writer_, kBeginWrite);
      for (WriteJob* job : batch) {
        writer_->Run("SAVEPOINT item", {});
        try {
          job->work(*writer_);
        } catch (...) {
          job->error = std::current_exception();
          // Should even this fail, the transaction is lost and the whole batch with it.
          writer_->Run("ROLLBACK TO item", {});
        }
        writer_->Run("RELEASE item", {});
      }
      tx.Commit();
    } catch (...) {
      for (WriteJob* job : batch) {
        if (!job->error) job->error = std::current_exception();
      }
    }
  }

  const SqliteLogLimits limits_;
  ConnectionPool<Connection> pool_;
  std::unique_ptr<Connection> writer_;  // used by the writer thread only, after the start
  std::atomic<int> logFrames_ = 0;
  std::atomic<bool> tailWanted_ = false;
  std::atomic<unsigned> checkpoints_ = 0;  // the checkpointer's, each of which copied
  std::atomic<bool> syncing_ = true;
  std::mutex syncMutex_;
  std::condition_variable syncWake_;  // the sync thread's: a commit, a checkpoint or the stop
  // One checkpoint at a time, so that the writer's, past the bound, never finds SQLite's
  // checkpoint lock taken (SQLite would not wait for it) and the log stays bounded.
  std::mutex checkpointMutex_;
  std::mutex queueMutex_;
  std::condition_variable wake_;     // the writer's: a write is waiting
  std::condition_variable stopped_;  // the checkpointer's
  std::vector<WriteJob*> queue_;
  bool stopping_ = false;
  std::thread writeThread_;
  std::thread checkpointThread_;
  std::thread syncThread_;
  std::mutex hitsMutex_;
  Time hitsWindow_ = 0;
  std::unordered_map<std::string, int> hits_;
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int connections,
                                           SqliteLogLimits limits) {
  return std::make_unique<SqliteStorage>(path, connections, limits);
}

}  // namespace kelvo::server
