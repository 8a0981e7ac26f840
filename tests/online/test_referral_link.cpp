// The referral link and share texts, and reading the referrer from a link that opened the game.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/referral_link.h"

namespace kelvo {
namespace {

const ReferralHosts kHosts{"kelvo.example/link", "kelvo.example", "com.kelvo.tiles"};

TEST(ReferralLink, BuiltPieceByPieceFromTheSettings) {
  EXPECT_EQ(ReferralLink(kHosts, 1042),
            "https://kelvo.example/link/?link=https://kelvo.example/?ref=1042"
            "&apn=com.kelvo.tiles&amv=54");
  std::string panel = "\nDownload the game using the link below.\n\n";
  panel += ReferralLink(kHosts, 1042);
  panel += "\n\nReferral Code : 1042";
  EXPECT_EQ(ReferralShareText(kHosts, 1042), panel);
  const std::string menu = ReferralShareText(kHosts, 1042, /*fromMenu=*/true);
  EXPECT_EQ(menu.front(), '\n');  // one more line break first
  EXPECT_EQ(menu.substr(1), panel);
}

// Every text the game shares carries a link the game itself accepts.
TEST(ReferralLink, EveryShareTextTheGameMakesOpensTheGameWithItsReferrer) {
  for (const ReferralHosts& hosts :
       {kHosts, ReferralHosts{"links.kelvo.example", "kelvo.example", "com.kelvo.tiles"}})
    for (bool fromMenu : {false, true}) {
      const std::string text = ReferralShareText(hosts, 1042, fromMenu);
      const std::size_t start = text.find("https://");
      ASSERT_NE(start, std::string::npos) << text;
      const std::string link = text.substr(start, text.find('\n', start) - start);
      EXPECT_EQ(ReferrerFromLink(link), 1042) << link;
      const std::string inner = link.substr(link.find("link=") + 5);
      EXPECT_EQ(ReferrerFromLink(inner), 1042) << inner;
    }
}

TEST(ReferralLink, ReferrerFromHostileAndOrdinaryLinks) {
  const struct {
    std::string url;
    std::optional<int> ref;
  } cases[] = {
      {"https://kelvo.example/?ref=42", 42},
      {"kelvo://refer?ref=1042", 1042},
      {"kelvo://refer?ref=42&ref=43", 43},
      {"kelvo://refer?&&ref=42&&", 42},
      {"kelvo://refer?ref= +42 ", 42},
      {"kelvo://refer?ref=42&src=mail", std::nullopt},  // one value is not a number
      {"kelvo://refer?ref=42&flag", 42},                // not key=value: skipped
      {"kelvo://refer?ref==42", 42},                    // empty pieces dropped
      {"kelvo://refer?ref=4=2", std::nullopt},          // three parts: skipped, so no ref
      {"kelvo://refer", std::nullopt},
      {"kelvo://refer?", std::nullopt},
      {"kelvo://refer?src=1", std::nullopt},
      {"kelvo://refer?ref=0", std::nullopt},
      {"kelvo://refer?ref=-1000", std::nullopt},
      {"kelvo://refer?ref=2147483648", std::nullopt},  // out of range
      {"kelvo://refer?ref=+-5", std::nullopt},
      {"kelvo://refer?ref%3D42", std::nullopt},  // encoded: no "=" to split at
      {"kelvo://refer?ref=4%32", std::nullopt},
      {"kelvo://a?b?ref=42", std::nullopt},  // the query is the text after the first "?" only
      {"kelvo://refer?ref=42\xff", std::nullopt},
      {std::string("kelvo://refer?ref=42\0", 21), std::nullopt},
      {"kelvo://refer?ref=" + std::string(5000, '1'), std::nullopt},
      // The game's own links: the share link, and the inner link with the wrapper's members.
      {"https://kelvo.example/link/?link=https://kelvo.example/?ref=42&apn=com.kelvo.tiles&amv=54",
       42},
      {"https://kelvo.example/?ref=42&apn=com.kelvo.tiles&amv=54", 42},
      {"https://kelvo.example/link/?link=https://kelvo.example/?ref=42&apn=x&amv=new",
       std::nullopt},
      {"https://kelvo.example/link/?link=https://kelvo.example/", std::nullopt},
      {"https://kelvo.example/link/?apn=com.kelvo.tiles&link=https://kelvo.example/?ref=7", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(ReferrerFromLink(c.url), c.ref) << c.url;
}

}  // namespace
}  // namespace kelvo
