/*
 * Picks the storage backend by the prefix of the address, so its callers deal with nothing but the
 * Storage interface.
 */
#include "open_storage.h"

#include "postgres_storage.h"
#include "sqlite_storage.h"

namespace kelvo::server {

std::unique_ptr<Storage> OpenStorage(const std::string& db, int connections) {
  if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0) {
    return OpenPostgresStorage(db, connections);
  }
  return OpenSqliteStorage(db, connections);
}

}  // namespace kelvo::server
