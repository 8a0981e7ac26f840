/*
 * Starts the server binary with its stderr on a pipe, and reads that pipe until the start-up line
 * gives the port, the pipe ends or 20 seconds pass. A detached thread then gathers the later
 * output in a buffer shared with Output(). Stop asks the child to end, collects its status and
 * marks it gone, and the destructor does the same for a child still running.
 */
#include "server_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace kelvo::server::test {

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> all = {KELVO_SERVER_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must not change or go before the spawn.
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go, or reading would never see the end when the
  // child exits.
  close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    close(fds[0]);
    return;
  }
  // Read stderr until the start-up line (or the end); a thread gathers the rest.
  const std::string marker = "listening on 127.0.0.1:";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buf[512];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // Waits in slices of 100 ms so that the deadline is checked even when the child stays silent.
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    output_.append(buf, static_cast<std::size_t>(n));
    auto at = output_.find(marker);
    // The line can arrive in pieces; without waiting for its newline, port 43127 could be read as
    // 43.
    if (at != std::string::npos && output_.find('\n', at) != std::string::npos) {
      port_ = std::atoi(output_.c_str() + at + marker.size());
      break;
    }
  }
  captured_->text = output_;
  // Keep draining stderr so the server never blocks on a full pipe.
  std::thread([fd = fds[0], captured = captured_] {
    char more[512];
    for (ssize_t n; (n = read(fd, more, sizeof more)) > 0;) {
      std::lock_guard lock(captured->mutex);
      captured->text.append(more, static_cast<std::size_t>(n));
    }
    close(fd);
  }).detach();
}

std::string ServerProcess::Output() const {
  std::lock_guard lock(captured_->mutex);
  return captured_->text;
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) Stop(2000);
}

void ServerProcess::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

int ServerProcess::Stop(int timeoutMs) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once the child is collected its number may be given to another process, so no later signal
      // may use it.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return -1;
}

int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TempDir(const std::string& name) {
  auto dir = std::filesystem::path(KELVO_TEST_TMP) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kelvo::server::test
