// The stores below the API: a database of an earlier schema version is brought up to date,
// concurrent writes and reads each get their own outcome, and SQLite's log stays bounded under
// writes.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "open_storage.h"
#include "server_fixture.h"
#include "sql_shared.h"
#include "sqlite_storage.h"
#include "storage.h"

namespace kelvo::server::test {
namespace {

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string msg = err ? err : "";
  sqlite3_free(err);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

std::string FreshSqliteFile(const std::string& name) {
  auto dir = std::filesystem::path(KELVO_TEST_TMP);
  std::filesystem::create_directories(dir);
  // Both store suites run this binary at once: each process gets its own file.
  auto file = (dir / (std::to_string(::getpid()) + "-" + name)).string();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
  return file;
}

// Made as the first schema version left it: backups in versions, no version on the user row.
TEST(SqliteMigrationTest, AFirstVersionDatabaseKeepsItsAccountsAndBackups) {
  const std::string file = FreshSqliteFile("migration-v1.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Exec(db, "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY)");
  Exec(db, Migrations(Dialect::Sqlite).at(0));
  Exec(db,
       "INSERT INTO schema_migrations VALUES (1);"
       "INSERT INTO users(game, password_hash, created_at, updated_at) VALUES ('kelvo', 'h', 1, 2);"
       "INSERT INTO backups VALUES (1000, 1, 'b2xk', 10), (1000, 2, 'bmV3', 20);");
  sqlite3_close(db);

  auto storage = OpenStorage(file, 2);
  auto user = storage->FindUser(1000);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->backup, "bmV3");
  EXPECT_EQ(user->backupAt, 20);
  storage->PutBackup(1000, "bmV3ZXI=", 30, 2);
  EXPECT_EQ(storage->FindUser(1000)->backup, "bmV3ZXI=");
  EXPECT_EQ(storage->BackupVersions(1000), 2);
  EXPECT_EQ(storage->CreateUser("kelvo", "h", 3), 1001);
}

// Writes that never pause must still let the log start over, again and again: its file stays
// near the bound however much is written, and every write is there after the restarts.
TEST(SqliteLogTest, TheLogStaysBoundedUnderSteadyWrites) {
  const std::string file = FreshSqliteFile("log-bound.sqlite");
  constexpr SqliteLogLimits kLimits{.restartFrames = 128, .tailFrames = 16, .boundFrames = 256};
  constexpr int kWriters = 16;
  constexpr int kPuts = 400;  // each a few frames: some 80 times the bound in all
  auto storage = OpenSqliteStorage(file, 2, kLimits);
  std::vector<std::int64_t> ids;
  for (int i = 0; i < kWriters; ++i) ids.push_back(storage->CreateUser("kelvo", "h", 1));
  const std::string backup(2048, 'A');
  std::vector<std::thread> threads;
  for (int t = 0; t < kWriters; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPuts; ++i) storage->PutBackup(ids[t], backup + std::to_string(i), i, 2);
    });
  }
  for (auto& t : threads) t.join();
  // A frame is a page and its 24-byte header. Between two batches the writer may find the
  // copying thread busy, so the log may pass the bound by a little.
  EXPECT_LT(std::filesystem::file_size(file + "-wal"), 8u * kLimits.boundFrames * (4096 + 24));
  for (int t = 0; t < kWriters; ++t) {
    EXPECT_EQ(storage->FindUser(ids[t])->backup, backup + std::to_string(kPuts - 1));
  }
}

using StorageTest = ServerTest;

std::string Numbered(const char* what, int a, int b) {
  std::string s = what;
  s += std::to_string(a);
  s += ".";
  s += std::to_string(b);
  return s;
}

// Writes from many threads at once share transactions on SQLite; a write that fails (a token of
// an account that does not exist) must fail alone, and every other write must be there.
TEST_F(StorageTest, ConcurrentWritesEachGetTheirOwnOutcome) {
  constexpr int kAccounts = 16;
  constexpr int kPuts = 20;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < kAccounts; ++i) ids.push_back(storage_->CreateUser("kelvo", "h", 1));
  std::atomic<int> refused = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kAccounts; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPuts; ++i) {
        EXPECT_NO_THROW(storage_->PutBackup(ids[t], Base64(Numbered("backup ", t, i)), 100 + i, 3));
        try {
          storage_->StoreToken(Numbered("t", t, i), 999'999, TokenKind::Access, now_ + 60);
        } catch (const std::exception&) {
          ++refused;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(refused, kAccounts * kPuts);
  for (int t = 0; t < kAccounts; ++t) {
    auto user = storage_->FindUser(ids[t]);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->backup, Base64(Numbered("backup ", t, kPuts - 1)));
    EXPECT_EQ(user->backupAt, 100 + kPuts - 1);
    EXPECT_EQ(storage_->BackupVersions(ids[t]), 3);
  }
}

// Backups from many threads at once share statements and commits on PostgreSQL, through two
// processes there: backups of one account must each get their own version however they are
// batched, and batches that hold several accounts must never wait on each other in a circle.
TEST_F(StorageTest, ConcurrentBackupsOfSharedAccountsEachGetTheirVersion) {
  constexpr int kAccounts = 8;
  constexpr int kThreads = 24;
  constexpr int kPuts = 40;
  constexpr int kKeepAll = 1'000;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < kAccounts; ++i) ids.push_back(storage_->CreateUser("kelvo", "h", 1));
  std::unique_ptr<Storage> second;
  if (const char* url = std::getenv("KELVO_TEST_DB"); url && *url) second = OpenStorage(url, 8);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    Storage& store = second && t % 2 ? *second : *storage_;
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPuts; ++i) {
        // Threads walk the accounts in different orders, so batches meet them in every order.
        const int a = (t % 2 ? t * 3 + i : t * 5 - i + kPuts) % kAccounts;
        EXPECT_NO_THROW(store.PutBackup(ids[a], Base64(Numbered("b", t, i)), 100 + i, kKeepAll));
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int a = 0; a < kAccounts; ++a) {
    EXPECT_EQ(storage_->BackupVersions(ids[a]), kThreads * kPuts / kAccounts) << a;
  }
  // The trim counts from each account's newest version.
  for (int a = 0; a < kAccounts; ++a) storage_->PutBackup(ids[a], Base64("last"), 500, 3);
  for (int a = 0; a < kAccounts; ++a) {
    EXPECT_EQ(storage_->BackupVersions(ids[a]), 3) << a;
    EXPECT_EQ(storage_->FindUser(ids[a])->backup, Base64("last"));
  }
}

// PostgreSQL gets a batch's values as array literals: every text must come back exactly as it
// went in, whatever in it means something in such a literal.
TEST_F(StorageTest, BackupsKeepTheirTextExactly) {
  const std::int64_t id = storage_->CreateUser("kelvo", "h", 1);
  for (const std::string& text : {std::string("plain"), std::string("a\"quote"),
                                  std::string("back\\slash\\"), std::string("{braces},comma"),
                                  std::string("NULL"), std::string(" spaced "), std::string()}) {
    storage_->PutBackup(id, text, 10, 3);
    EXPECT_EQ(storage_->FindUser(id)->backup, text);
  }
}

// A batch of backups on PostgreSQL is sent as one pipeline; one the database refuses must fail
// without leaving its connection stuck, so the next backup on that connection lands.
TEST_F(StorageTest, ARefusedBackupLeavesItsConnectionUsable) {
  const char* url = std::getenv("KELVO_TEST_DB");
  if (!url || !*url) GTEST_SKIP() << "SQLite keeps any bytes in a text";
  const std::int64_t id = storage_->CreateUser("kelvo", "h", 1);
  EXPECT_THROW(storage_->PutBackup(id, "\xff\xfe not UTF-8", 10, 3), std::runtime_error);
  storage_->PutBackup(id, Base64("kept"), 20, 3);
  auto user = storage_->FindUser(id);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->backup, Base64("kept"));
  EXPECT_EQ(storage_->BackupVersions(id), 1);
}

// A restart or failover of PostgreSQL drops every connection, those idle in the pool too: the
// first call on each must still succeed, reads and writes alike.
TEST_F(StorageTest, CallsAfterTheDatabaseDroppedItsConnectionsSucceed) {
  const char* url = std::getenv("KELVO_TEST_DB");
  if (!url || !*url) GTEST_SKIP() << "an embedded SQLite has no connections to lose";
  const std::int64_t id = storage_->CreateUser("kelvo", "h", 1);
  storage_->StoreToken("t", id, TokenKind::Access, 100);
  const auto dropAll = [url] {
    PGconn* admin = PQconnectdb(url);
    ASSERT_EQ(PQstatus(admin), CONNECTION_OK);
    PQclear(PQexec(admin,
                   "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                   "WHERE pid <> pg_backend_pid() AND datname = current_database()"));
    PQfinish(admin);
    // The backends are gone once they no longer show.
    for (int i = 0; i < 100; ++i) {
      PGconn* look = PQconnectdb(url);
      PGresult* r = PQexec(look,
                           "SELECT count(*) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                           "AND datname = current_database() AND backend_type = 'client backend'");
      const bool gone = PQntuples(r) == 1 && std::string(PQgetvalue(r, 0, 0)) == "0";
      PQclear(r);
      PQfinish(look);
      if (gone) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"a backup", [&] { storage_->PutBackup(id, Base64("kept"), 20, 3); }},
      {"a user record", [&] { EXPECT_EQ(storage_->FindUser(id)->backup, Base64("kept")); }},
      {"a token", [&] { EXPECT_TRUE(storage_->TokenOwner("t", TokenKind::Access, 50)); }},
      {"a new token", [&] { storage_->StoreToken("u", id, TokenKind::Refresh, 100); }},
      {"a registration", [&] { EXPECT_GT(storage_->CreateUser("kelvo", "h", 2), id); }},
      {"a rate count", [&] { EXPECT_TRUE(storage_->Hit("k", 0, 5)); }},
      {"the backup count", [&] { EXPECT_EQ(storage_->BackupVersions(id), 1); }},
  };
  for (const Case& c : cases) {
    dropAll();
    EXPECT_NO_THROW(c.call()) << c.what;
  }
}

// Reads from many threads at once share statements on PostgreSQL: each caller must get exactly
// its own record, also when several ask for one id, and nothing for an id that does not exist.
TEST_F(StorageTest, ConcurrentReadsEachGetTheirOwnRecord) {
  constexpr int kAccounts = 24;
  constexpr int kThreads = 32;
  constexpr int kReads = 150;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < kAccounts; ++i) {
    ids.push_back(storage_->CreateUser("kelvo", "hash" + std::to_string(i), 1));
    storage_->PutBackup(ids[i], Base64(Numbered("backup ", i, 0)), 200 + i, 3);
  }
  const std::int64_t unknown = ids.back() + 1'000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kReads; ++i) {
        // Every few reads ask for an id nobody has; the rest cycle so ids repeat across threads.
        if ((t + i) % 7 == 0) {
          EXPECT_FALSE(storage_->FindUser(unknown + t));
          continue;
        }
        const int a = (t * 5 + i) % kAccounts;
        auto user = storage_->FindUser(ids[a]);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->id, ids[a]);
        EXPECT_EQ(user->passwordHash, "hash" + std::to_string(a));
        EXPECT_EQ(user->backup, Base64(Numbered("backup ", a, 0)));
        EXPECT_EQ(user->backupAt, 200 + a);
      }
    });
  }
  for (auto& t : threads) t.join();
}

}  // namespace
}  // namespace kelvo::server::test
