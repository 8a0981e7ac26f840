#pragma once
// The developer log: one line of text per event, ordinary or warning.
#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

enum class LogLevel { Info, Warning };

void Log(std::string_view line);
void LogWarning(std::string_view line);

// Replaces where lines go (stderr by default); tests capture them. Pass {} to restore.
using LogSink = std::function<void(LogLevel, std::string_view)>;
void SetLogSink(LogSink sink);

}  // namespace kelvo
