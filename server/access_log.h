// One JSON line a request: when, who, what and how it ended. Never a header or a body, so no
// credential reaches the log.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "http.h"

namespace kelvo::server {

class AccessLog {
 public:
  // "-" writes to stdout, "off" nowhere, anything else appends to that file.
  explicit AccessLog(const std::string& target);
  ~AccessLog();
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void Write(const HttpRequest& req, const HttpResponse& res);
  // Lines are buffered; the server flushes them every second and when it stops.
  void Flush();

 private:
  std::FILE* out_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
};

}  // namespace kelvo::server
