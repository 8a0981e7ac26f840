#include "access_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kelvo::server {
namespace {

// Written in batches of about this much; past the cap requests wait for the disk rather than
// the memory growing without bound.
constexpr std::size_t kBatch = 256 * 1024;
constexpr std::size_t kCap = 16 << 20;

}  // namespace

AccessLog::AccessLog(const std::string& target) {
  if (target == "off") return;
  if (target == "-") {
    out_ = stdout;
  } else {
    // Client addresses are personal data: a new log is the owner's alone.
    const int fd = open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    out_ = fd >= 0 ? fdopen(fd, "a") : nullptr;
    if (!out_ && fd >= 0) close(fd);
    if (!out_) throw std::runtime_error("cannot open the access log " + target);
    owned_ = true;
  }
  writer_ = std::thread([this] { Writer(); });
}

AccessLog::~AccessLog() {
  if (!out_) return;
  {
    // Set under the mutex, so the writer cannot check its condition, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
  if (owned_) std::fclose(out_);
}

void AccessLog::Flush() {
  if (!out_) return;
  {
    std::lock_guard lock(mutex_);
    flush_ = true;
  }
  wake_.notify_one();
}

void AccessLog::Writer() {
  std::string batch;
  bool failing = false;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait_for(lock, std::chrono::seconds(1),
                   [this] { return stop_ || flush_ || pending_.size() >= kBatch; });
    batch.swap(pending_);
    flush_ = false;
    const bool last = stop_;
    lock.unlock();
    room_.notify_all();
    if (!batch.empty()) {
      errno = 0;
      const bool written = std::fwrite(batch.data(), 1, batch.size(), out_) == batch.size() &&
                           std::fflush(out_) == 0;
      // Said once a spell of failures (a full disk), not once a batch.
      if (!written && !failing) {
        std::fprintf(stderr, "kelvo-server: cannot write the access log: %s\n",
                     errno ? std::strerror(errno) : "write failed");
      }
      failing = !written;
      std::clearerr(out_);
      batch.clear();
    }
    if (last) return;
    lock.lock();
  }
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
  text += '\n';
  std::unique_lock lock(mutex_);
  // The check comes before the append, so pending_ can pass the cap by less than one line.
  room_.wait(lock, [this] { return pending_.size() < kCap || stop_; });
  pending_ += text;
  if (pending_.size() >= kBatch) wake_.notify_one();
}

}  // namespace kelvo::server
