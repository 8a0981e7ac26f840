#pragma once
// One game per user. The first start listens on a Unix socket in $XDG_RUNTIME_DIR; a later
// start hands its link to it (an empty message just raises the running game) and exits.
#include <string>
#include <vector>

namespace kelvo {

class SingleInstance {
 public:
  SingleInstance() = default;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;
  ~SingleInstance() { Release(); }
  // Stops being the one instance: the socket goes.
  void Release();

  // $XDG_RUNTIME_DIR/NAME.sock, or a per-user name in /tmp without a runtime folder; NAME is
  // the game's (app_identity.h).
  static std::string DefaultPath();
  // Becomes the one instance; false when another one answers on the socket. A socket left by a
  // game that died is taken over.
  bool Claim(const std::string& path);
  // Hands the message to the running instance; false when none answers.
  static bool Forward(const std::string& path, const std::string& message);
  // Every message received since the last call; never blocks a frame.
  std::vector<std::string> Poll();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace kelvo
