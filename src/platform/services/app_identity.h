#pragma once
// The name the system knows the running game by, which the game sets at start-up before it
// looks for its files: its folder under an install's share/ and its one-instance socket.
#include <string>

namespace kelvo {

struct AppIdentity {
  std::string name;
};

void SetAppIdentity(AppIdentity identity);
// Empty until the game sets it.
const AppIdentity& CurrentAppIdentity();

}  // namespace kelvo
