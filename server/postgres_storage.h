// PostgreSQL through libpq, for several stateless server processes sharing one database: every
// piece of state, rate-limit counters included, lives in the database.
#pragma once

#include <memory>
#include <string>

#include "storage.h"

namespace kelvo::server {

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& url, int connections);

}  // namespace kelvo::server
