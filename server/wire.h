// Checks of what arrives on the wire, kept free of the HTTP library so the fuzzers reach them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::server {

// Strict standard Base64: "=" padding, no line breaks or spaces, zero trailing bits. Empty when
// malformed or when the decoded bytes would exceed `maxBytes`.
std::optional<std::string> DecodeBase64(std::string_view text, std::size_t maxBytes);

// The body of the PUT requests: {"type": "gamedata" | "analytics", "data": text}.
struct DataUpdate {
  enum Type { GameData, Analytics } type;
  std::string data;
};
std::optional<DataUpdate> ParseDataUpdate(std::string_view body);

// An analytics event line: "0:<id>:<kind>:<level>", or "0:<id>:<kind>:<count>:<level>" for the
// helps (gh, gs, gu). Numbers are canonical decimals; ids and counts may be 0, levels start at 1.
bool ValidAnalyticsLine(std::string_view line);
// The lines of an upload, split at "|". An empty upload has no lines.
std::vector<std::string> SplitAnalytics(std::string_view data);

// A user id as written in a path: canonical decimal, no sign, fits a 32-bit signed integer.
std::optional<std::int64_t> ParsePathId(std::string_view text);

}  // namespace kelvo::server
