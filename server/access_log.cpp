#include "access_log.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kelvo::server {

AccessLog::AccessLog(const std::string& target) {
  if (target == "off") return;
  if (target == "-") {
    out_ = stdout;
  } else {
    out_ = std::fopen(target.c_str(), "a");
    if (!out_) throw std::runtime_error("cannot open the access log " + target);
    owned_ = true;
  }
  std::setvbuf(out_, nullptr, _IOFBF, 1 << 16);
}

AccessLog::~AccessLog() {
  Flush();
  if (owned_) std::fclose(out_);
}

void AccessLog::Flush() {
  if (!out_) return;
  std::lock_guard lock(mutex_);
  std::fflush(out_);
}

void AccessLog::Write(const HttpRequest& req, const HttpResponse& res) {
  if (!out_) return;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch())
                .count();
  nlohmann::json line = {{"t", ms},
                         {"addr", req.remoteAddr},
                         {"method", req.method},
                         {"path", req.path},
                         {"status", res.status},
                         {"in", req.body.size()},
                         {"out", res.body.size()}};
  // Paths are ours, but a hostile one must not break the line: replace bad UTF-8.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
}

}  // namespace kelvo::server
