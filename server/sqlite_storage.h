// The embedded default: one SQLite file in WAL mode, a connection per worker thread.
#pragma once

#include <memory>
#include <string>

#include "storage.h"

namespace kelvo::server {

// When the write-ahead log starts over, in frames of 4 KiB. Once the log is `restartFrames`
// long and copied back up to `tailFrames`, the writer copies the rest between two batches and
// its next batch starts the log over; that pause holds every write back, so it should be rare.
// Past `boundFrames` the writer does so whatever is left (should copying fall behind).
struct SqliteLogLimits {
  int restartFrames = 32768;
  int tailFrames = 128;
  int boundFrames = 65536;
};

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& path, int connections,
                                           SqliteLogLimits limits = {});

}  // namespace kelvo::server
