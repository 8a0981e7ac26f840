#include "platform/core/clipboard.h"

namespace kelvo {
namespace {
std::function<std::string()>& Reader() {
  static std::function<std::string()> reader;
  return reader;
}
}  // namespace

std::string ReadClipboard() {
  return Reader() ? Reader()() : std::string();
}

void SetClipboardReader(std::function<std::string()> reader) {
  Reader() = std::move(reader);
}

}  // namespace kelvo
