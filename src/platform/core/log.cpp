/*
 * Sends each line to the installed sink, or to stderr when that sink is empty.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace kelvo {
namespace {
// Built on first use, so logging also works during static initialization.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
void Write(LogLevel level, std::string_view line) {
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  // The view may lack a terminating null, so its length bounds the print.
  std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Warning ? "warning: " : "",
               static_cast<int>(line.size()), line.data());
}
}  // namespace

void Log(std::string_view line) {
  Write(LogLevel::Info, line);
}
void LogWarning(std::string_view line) {
  Write(LogLevel::Warning, line);
}
void SetLogSink(LogSink sink) {
  Sink() = std::move(sink);
}

}  // namespace kelvo
