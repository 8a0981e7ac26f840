/*
 * Keeps the launch link and the activation event in function-local statics, built on first use, so
 * static initialisation order does not matter.
 */
#include "platform/services/deep_links.h"

namespace kelvo {
namespace {
std::string& Launch() {
  static std::string url;
  return url;
}
}  // namespace

void DeepLinks::SetLaunchLink(std::string url) {
  Launch() = std::move(url);
}
const std::string& DeepLinks::LaunchLink() {
  return Launch();
}
Event<std::string>& DeepLinks::Activated() {
  static Event<std::string> event;
  return event;
}

}  // namespace kelvo
