// One JSON line a request: when, who, what and how it ended. Never a header or a body, so no
// credential reaches the log.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "http.h"

namespace kelvo::server {

class AccessLog {
 public:
  // "-" writes to stdout, "off" nowhere, anything else appends to that file.
  explicit AccessLog(const std::string& target);
  ~AccessLog();  // writes every line gathered
  AccessLog(const AccessLog&) = delete;
  AccessLog& operator=(const AccessLog&) = delete;

  void Write(const HttpRequest& req, const HttpResponse& res);
  // Lines are gathered in memory and written by a thread of the log's own, so a slow disk never
  // holds up a request: at least once a second, and at once when this is called.
  void Flush();

 private:
  void Writer();

  std::FILE* out_ = nullptr;
  bool owned_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;  // the writer: lines to write, or stop
  std::condition_variable room_;  // requests waiting for the writer to catch up
  std::string pending_;
  bool flush_ = false;
  bool stop_ = false;
  std::thread writer_;
};

}  // namespace kelvo::server
