#pragma once
// Files in place of the game's own that no loader may wait on or read without end: a named
// pipe, a link to /dev/zero, a file one byte over its kind's cap (sparse: nothing is written)
// and a folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvo::testing {

enum class Hostile { Pipe, DevZero, Oversize, Folder };
inline constexpr Hostile kHostileKinds[] = {Hostile::Pipe, Hostile::DevZero, Hostile::Oversize,
                                            Hostile::Folder};

inline const char* Name(Hostile kind) {
  switch (kind) {
    case Hostile::Pipe:
      return "a named pipe";
    case Hostile::DevZero:
      return "a link to /dev/zero";
    case Hostile::Oversize:
      return "a file over the cap";
    case Hostile::Folder:
      return "a folder";
  }
  return "?";
}

// What the loader's failure says for each.
inline const char* Reason(Hostile kind) {
  return kind == Hostile::Oversize ? "is larger than" : "is not a regular file";
}

// Replaces `file` with one of that kind; `cap` is the largest size its loader reads.
inline void MakeHostile(const std::filesystem::path& file, Hostile kind, std::size_t cap) {
  std::error_code ec;
  std::filesystem::remove_all(file, ec);
  std::filesystem::create_directories(file.parent_path());
  switch (kind) {
    case Hostile::Pipe:
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
      break;
    case Hostile::DevZero:
      std::filesystem::create_symlink("/dev/zero", file);
      break;
    case Hostile::Oversize: {
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0) << file;
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(cap) + 1), 0);
      ::close(fd);
      break;
    }
    case Hostile::Folder:
      std::filesystem::create_directories(file);
      break;
  }
}

// While it lives, a reader that waits on one of the pipes for longer than `patience` is let go
// (a writer opens the pipe and closes it at once) and counted: a loader that would hang its test
// fails it instead.
class PipeWatch {
 public:
  explicit PipeWatch(std::vector<std::filesystem::path> pipes,
                     std::chrono::milliseconds patience = std::chrono::seconds(5))
      : pipes_(std::move(pipes)), thread_([this, patience] { Watch(patience); }) {}
  ~PipeWatch() { Stop(); }

  // Readers that had to be let go; stops watching.
  int Released() {
    Stop();
    return released_;
  }

 private:
  void Watch(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (stopped_.wait_for(lock, patience, [this] { return stop_; })) return;
    while (!stopped_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop_; })) {
      for (const auto& pipe : pipes_) {
        // Without a reader this fails (ENXIO); with one, it lets the reader's open return.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        ::close(fd);
        ++released_;
      }
    }
  }
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  std::vector<std::filesystem::path> pipes_;
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::atomic<int> released_ = 0;
  std::thread thread_;
};

}  // namespace kelvo::testing
