/*
 * Reads a regular file whole into a byte vector or a string through one shared template. Kind and
 * size are checked on the open descriptor, so they describe the very file then read; later
 * failures collect in `error`, so that one close serves every outcome.
 */
#include "platform/core/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvo {
namespace {

// Takes the cause from errno, so call it right after the failing call, before another can
// overwrite it.
std::string Reason(const char* what, const std::filesystem::path& file) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

template <class Bytes>
Result<Bytes> ReadInto(const std::filesystem::path& file, std::size_t maxBytes) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer before fstat could refuse it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return Failure{Reason("cannot open", file)};
  const std::string tooLarge =
      file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
  std::string error;
  Bytes bytes;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = Reason("cannot stat", file);
  } else if (!S_ISREG(info.st_mode)) {
    error = file.string() + " is not a regular file";
  } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    error = tooLarge;
  } else {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    for (;;) {
      // Keeps the read length above zero, since a zero-length read would look like the end. A
      // 10-byte file fills its buffer, grows to 4106, reads 0 and is cut back to 10.
      if (done == bytes.size()) bytes.resize(done + 4096);  // the file may have grown
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = Reason("cannot read", file);
        break;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
      // Catches a file that grew past the cap after fstat.
      if (done > maxBytes) {
        error = tooLarge;
        break;
      }
    }
    bytes.resize(done);
  }
  ::close(fd);
  if (!error.empty()) return Failure{std::move(error)};
  return bytes;
}

}  // namespace

Result<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file,
                                                  std::size_t maxBytes) {
  return ReadInto<std::vector<std::uint8_t>>(file, maxBytes);
}

Result<std::string> ReadRegularTextFile(const std::filesystem::path& file, std::size_t maxBytes) {
  return ReadInto<std::string>(file, maxBytes);
}

}  // namespace kelvo
