/*
 * Checks and splits text sent by clients, answering malformed input with an empty optional or
 * false. ParseDataUpdate unpacks a request body into a type and its text; DecodeBase64 turns text
 * into bytes, while SplitAnalytics cuts it into lines that ValidAnalyticsLine judges singly. Ids,
 * counts and levels all go through Decimal and so share one number format.
 */
#include "wire.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace kelvo::server {
namespace {

// A canonical decimal without sign: "0" or a digit 1-9 followed by digits; value <= INT32_MAX.
std::optional<std::int64_t> Decimal(std::string_view text) {
  // INT32_MAX has ten digits, and even 9999999999 fits in 64 bits, so the sum cannot overflow
  // before the range check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  std::int64_t v = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v > INT32_MAX) return std::nullopt;
  return v;
}

// Empty fields are kept: "0::ls:" gives four. The views point into `line`, which must outlive
// them.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t colon = line.find(':', start);
    // For the last field colon is npos, and substr cuts the oversized length at the end of the
    // text.
    out.push_back(line.substr(start, colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view text, std::size_t maxBytes) {
  // Padding can take up to 2 bytes off this estimate: with maxBytes 4, 8 characters count as 6 and
  // pass, and the real length is checked after decoding.
  if (text.size() % 4 != 0 || text.size() / 4 * 3 > maxBytes + 2) return std::nullopt;
  // libsodium 1.0.18 takes some bytes above 0x7F for letters, so the alphabet is checked here.
  std::size_t body = text.size();
  while (body > 0 && text.size() - body < 2 && text[body - 1] == '=') --body;
  // At most two final "=" were set aside above; one anywhere else fails here.
  for (std::size_t i = 0; i < body; ++i) {
    char ch = text[i];
    bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
              ch == '+' || ch == '/';
    if (!ok) return std::nullopt;
  }
  std::string out(text.size() / 4 * 3, '\0');
  std::size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at leftover characters without failing, hence the
  // comparison with the text's end.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || len > maxBytes) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::optional<DataUpdate> ParseDataUpdate(std::string_view body) {
  // The parser takes a NUL for the end of its input and allows white space after the value; the
  // body is the object and nothing else.
  if (body.empty() || body.back() != '}' || body.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // With exceptions off, bad JSON yields a discarded value, which is_object() rejects.
  auto json = nlohmann::json::parse(body, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  auto type = json.find("type");
  auto data = json.find("data");
  if (type == json.end() || data == json.end() || !type->is_string() || !data->is_string()) {
    return std::nullopt;
  }
  DataUpdate u;
  const auto& t = type->get_ref<const std::string&>();
  if (t == "gamedata") {
    u.type = DataUpdate::GameData;
  } else if (t == "analytics") {
    u.type = DataUpdate::Analytics;
  } else {
    return std::nullopt;
  }
  u.data = data->get<std::string>();
  return u;
}

bool ValidAnalyticsLine(std::string_view line) {
  auto f = Fields(line);
  if (f.size() < 4 || f[0] != "0" || !Decimal(f[1])) return false;
  const std::string_view kind = f[2];
  // The level is last in both forms: "0:12:gu:3:7" has count 3 and level 7.
  auto level = Decimal(f.back());
  if (!level || *level < 1) return false;
  if (kind == "gh" || kind == "gs" || kind == "gu") {
    return f.size() == 5 && Decimal(f[3]).has_value();
  }
  static constexpr std::string_view kPlain[] = {"ls", "lf", "lc", "lsk", "lq", "ec", "re"};
  for (auto k : kPlain) {
    if (kind == k) return f.size() == 4;
  }
  return false;
}

std::vector<std::string> SplitAnalytics(std::string_view data) {
  std::vector<std::string> out;
  // Without this, the loop would return one empty line.
  if (data.empty()) return out;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = data.find('|', start);
    out.emplace_back(data.substr(start, bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

std::optional<std::int64_t> ParsePathId(std::string_view text) {
  return Decimal(text);
}

}  // namespace kelvo::server
