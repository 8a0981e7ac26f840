// The embedded default: one SQLite file in WAL mode, a connection per worker thread.
#pragma once

#include <string>

#include "storage.h"

namespace kelvo::server {

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int connections);

}  // namespace kelvo::server
