// Runs the real kelvo-server binary as a child process and learns its port from its start-up
// line.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kelvo::server::test {

class ServerProcess {
 public:
  // Starts KELVO_SERVER_BINARY with `args` (add "--listen 127.0.0.1:0" for a free port) and waits
  // for it to listen; port() is 0 when it did not.
  explicit ServerProcess(const std::vector<std::string>& args);
  ~ServerProcess();
  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Sends SIGTERM and returns the exit status (-1 when it had to be killed).
  int Stop(int timeoutMs = 10000);
  void Signal(int sig);
  const std::string& startOutput() const { return output_; }
  // Everything it wrote to stderr so far.
  std::string Output() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string output_;
  struct Captured {
    std::mutex mutex;
    std::string text;
  };
  std::shared_ptr<Captured> captured_ = std::make_shared<Captured>();
};

// Runs a shell command; returns its exit status.
int Shell(const std::string& command);
std::string TempDir(const std::string& name);
std::string ReadFile(const std::string& path);

}  // namespace kelvo::server::test
