#pragma once
// The invitation: the referral link and share texts built from the build settings, and the
// reading of a link that opened the game.
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct ReferralHosts {
  std::string dynamicLinkHost;
  std::string deepLinkHost;
  std::string appPackageId;
};

std::string ReferralLink(const ReferralHosts& hosts, int id);
// The referral panel's text; the main menu's share starts with one more line break.
std::string ReferralShareText(const ReferralHosts& hosts, int id, bool fromMenu = false);

// The referrer a link names with its "ref" query member, or nothing when the link is to be
// ignored. Any bytes and any length are safe.
std::optional<int> ReferrerFromLink(std::string_view url);

}  // namespace kelvo
