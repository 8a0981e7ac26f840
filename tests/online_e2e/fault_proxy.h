#pragma once
// A TLS proxy between the game and the server that misbehaves on demand: it refuses
// connections (down), never answers (hang), answers late (slow), answers with a status of its
// own, cuts a body short, or answers 200 with garbage. Requests that match the chosen
// "METHOD /path" prefix get the fault; the others pass.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace kelvo::testing {

class FaultProxy {
 public:
  enum class Mode { Pass, Hang, Slow, Status, Truncate, Garbage };

  FaultProxy(int upstreamPort, std::string cert, std::string key);
  ~FaultProxy();
  int port() const { return port_; }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(port_); }

  // The fault for requests whose "METHOD /path" starts with `match` (empty: every request).
  void Set(Mode mode, int status = 0, std::string match = "");
  // Refuses connections until Up().
  void Down();
  void Up();

  // Requests seen whose "METHOD /path" starts with `match`, faulty or not.
  int Count(const std::string& match) const;

 private:
  void Listen();
  void Handle(const std::string& method, const void* request, void* response);

  int upstreamPort_;
  std::string cert_, key_;
  int port_ = 0;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  Mode mode_ = Mode::Pass;
  int status_ = 0;
  std::string match_;
  std::vector<std::string> seen_;
};

}  // namespace kelvo::testing
