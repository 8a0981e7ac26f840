#include "online/referral_link.h"

#include <cctype>
#include <charconv>
#include <map>
#include <vector>

#include "platform/core/log.h"

namespace kelvo {
namespace {

// Far longer than any link the game makes; a longer one is not ours.
constexpr std::size_t kMaxLinkBytes = 4096;

// At the last piece end is npos, and substr clamps the huge count to what is left. Without
// keepEmpty, "a==b" split at '=' gives "a" and "b".
std::vector<std::string_view> Split(std::string_view text, char at, bool keepEmpty) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(at, start);
    const std::string_view piece = text.substr(start, end - start);
    if (keepEmpty || !piece.empty()) pieces.push_back(piece);
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A 32-bit signed decimal with an optional sign and white space around it.
std::optional<int> ReadInt(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // from_chars accepts a minus but no plus, so the plus is removed here; without the sign test
  // below, "+-5" would read as -5.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  if (text.empty() || (plus && (text.front() == '-' || text.front() == '+'))) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12a" parses as 12 but stops short of the end, and a number too large for int sets the error;
  // both are refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string ReferralLink(const ReferralHosts& hosts, int id) {
  return "https://" + hosts.dynamicLinkHost + "/?link=" + "https://" + hosts.deepLinkHost +
         "/?ref=" + std::to_string(id) + "&apn=" + hosts.appPackageId + "&amv=54";
}

std::string ReferralShareText(const ReferralHosts& hosts, int id, bool fromMenu) {
  return std::string(fromMenu ? "\n\n" : "\n") + "Download the game using the link below." +
         "\n\n" + ReferralLink(hosts, id) + "\n\n" + "Referral Code : " + std::to_string(id);
}

std::optional<int> ReferrerFromLink(std::string_view url) {
  if (url.size() > kMaxLinkBytes) {
    Log("Deep link ignored: longer than " + std::to_string(kMaxLinkBytes) + " bytes");
    return std::nullopt;
  }
  // The share link wraps the link that opens the game, unencoded: "...?link=INNER&apn=..".
  // Everything after "link=" is the inner link, with the wrapper's own members behind it.
  for (std::string_view wrapped : {"?link=", "&link="})
    if (const std::size_t at = url.find(wrapped); at != std::string_view::npos) {
      url.remove_prefix(at + wrapped.size());
      break;
    }
  const std::vector<std::string_view> parts = Split(url, '?', true);
  if (parts.size() < 2) return std::nullopt;
  std::map<std::string_view, int> values;
  for (std::string_view member : Split(parts[1], '&', false)) {
    const std::vector<std::string_view> kv = Split(member, '=', false);
    if (kv.size() != 2) continue;
    // The store's package identifier, which the game's own links carry.
    if (kv[0] == "apn") continue;
    const std::optional<int> number = ReadInt(kv[1]);
    if (!number) {
      Log("Deep link ignored: a query value is not a whole number");
      return std::nullopt;
    }
    values[kv[0]] = *number;
  }
  const auto ref = values.find("ref");
  if (ref == values.end()) return std::nullopt;
  // Accounts start at 1; a referrer of 0 or below names nobody.
  if (ref->second <= 0) {
    Log("Deep link ignored: no such referrer");
    return std::nullopt;
  }
  return ref->second;
}

}  // namespace kelvo
