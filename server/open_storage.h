// Opens the store the server's --db address names.
#pragma once

#include <memory>
#include <string>

#include "storage.h"

namespace kelvo::server {

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite file.
// Applies the numbered migrations before returning. Throws std::runtime_error on failure.
std::unique_ptr<Storage> OpenStorage(const std::string& db, int connections);

}  // namespace kelvo::server
