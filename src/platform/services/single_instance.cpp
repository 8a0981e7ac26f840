#include "platform/services/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"
#include "platform/services/app_identity.h"

namespace kelvo {
namespace {

// A link is far shorter; anything longer is cut (and then ignored as no link of ours).
constexpr std::size_t kMaxMessage = 8192;
// Before every handed-over link; a start that only checks whether a game runs sends nothing.
// What a message starts with: NAME-link and a line break.
std::string Header() {
  std::string h = CurrentAppIdentity().name;
  h += "-link\n";
  return h;
}

bool Address(const std::string& path, sockaddr_un& a) {
  std::memset(&a, 0, sizeof a);
  a.sun_family = AF_UNIX;
  if (path.size() >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return true;
}

int Connect(const std::string& path) {
  sockaddr_un a;
  if (!Address(path, a)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void SingleInstance::Release() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
  unlink(path_.c_str());
}

std::string SingleInstance::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string& name = CurrentAppIdentity().name;
  std::string path;
  if (runtime && *runtime) {
    path.append(runtime).append("/").append(name);
  } else {
    path.append("/tmp/").append(name).append("-").append(std::to_string(getuid()));
  }
  return path.append(".sock");
}

bool SingleInstance::Claim(const std::string& path) {
  sockaddr_un a;
  if (!Address(path, a)) {
    LogWarning("Single instance: socket path too long: " + path);
    return true;  // play on without the channel rather than refuse to start
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd, 8) == 0) {
      fd_ = fd;
      path_ = path;
      return true;
    }
    const int error = errno;
    close(fd);
    if (error != EADDRINUSE) {
      LogWarning("Single instance: cannot listen on " + path + ": " + std::strerror(error));
      return true;
    }
    const int other = Connect(path);
    if (other >= 0) {
      close(other);
      return false;  // a running game answers
    }
    unlink(path.c_str());  // left by a game that died
  }
  return true;
}

bool SingleInstance::Forward(const std::string& path, const std::string& message) {
  const int fd = Connect(path);
  if (fd < 0) return false;
  const std::string text = Header() + message.substr(0, kMaxMessage);
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  close(fd);
  return sent == text.size();
}

std::vector<std::string> SingleInstance::Poll() {
  std::vector<std::string> messages;
  if (fd_ < 0) return messages;
  const std::string header = Header();
  for (;;) {
    const int client = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) break;
    // The sender writes and closes at once; a short bound keeps a silent one from stalling us.
    timeval wait{0, 100000};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string message;
    char buffer[1024];
    while (message.size() < header.size() + kMaxMessage) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      message.append(buffer, static_cast<std::size_t>(n));
    }
    close(client);
    if (message.compare(0, header.size(), header) != 0) continue;
    messages.push_back(message.substr(header.size(), kMaxMessage));
  }
  return messages;
}

}  // namespace kelvo
