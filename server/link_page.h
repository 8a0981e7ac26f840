// The page behind the referral link. A desktop program cannot claim an https address, so the
// server answers the game's https links (the deep link and the dynamic link that wraps it)
// with a small page that opens the kelvo:// form of the link in the game and tells a visitor
// without the game where to get it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "http.h"

namespace kelvo::server {

struct LinkPageSettings {
  // As in the game's data/settings.json: a host name, optionally followed by a path.
  std::string deepLinkHost;
  std::string dynamicLinkHost;
  std::string storePageUrl;
};

// The path a host setting serves: "kelvo.example" -> "/", "kelvo.example/link" -> "/link/".
std::string LinkPath(std::string_view hostSetting);
// A referrer id as a link carries it: decimal digits, no sign or leading zero, a positive
// 32-bit number. Nothing for anything else.
std::optional<std::int32_t> WellFormedRef(std::string_view text);
// The page; without a referrer it only says how to get the game.
std::string ReferralPageHtml(std::optional<std::int32_t> ref, std::string_view storePageUrl);

void MountLinkPages(Router& router, const LinkPageSettings& settings);

}  // namespace kelvo::server
