// Links that open the game and sharing, through the bot: what the trace shows afterwards.
#include <gtest/gtest.h>

#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"
#include "online/referral_link.h"
#include "state/build_settings.h"

namespace kelvo {
namespace {

// Keeps overwriting the result, so the last line with an action wins and lines without one are
// passed over. If there is none, the result is a null value.
nlohmann::json LastAction(const std::string& script) {
  std::ostringstream out;
  BotOptions options;
  options.trace = true;
  options.script = script;
  Bot(options, out).Run();
  nlohmann::json last;
  for (const nlohmann::json& line : testing::BotLines(out.str()))
    if (line.contains("action")) last = line;
  return last;
}

TEST(LinksAndSharing, ALinkRecordsTheReferrerAndABadOneChangesNothing) {
  // Zero, a negative number and a missing ref all leave 0, and a further parameter after the
  // number does not disturb it.
  const struct {
    std::string script;
    int referredBy;
  } cases[] = {
      {"link:kelvo://refer?ref=1042", 1042},
      {"link:https://kelvo.example/?ref=1042", 1042},
      {"link:kelvo://refer?ref=1042,link:kelvo://refer?ref=1043", 1043},  // not yet recorded
      {"link:kelvo://refer?ref=1042,link:kelvo://refer?ref=1042&src=mail", 1042},
      {"link:kelvo://refer?ref=0", 0},
      {"link:kelvo://refer?ref=-7", 0},
      {"link:kelvo://refer", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LastAction(c.script)["referredBy"], c.referredBy) << c.script;
}

// What a player shares (from the menu or the referral panel) opens another player's game with
// the sharer as referrer: the whole link, and the inner link the link service hands over.
TEST(LinksAndSharing, EveryShareTextOpensTheGameWithTheSharerAsReferrer) {
  const BuildSettings& s = Settings();
  for (bool fromMenu : {false, true}) {
    const std::string text =
        ReferralShareText({s.dynamicLinkHost, s.deepLinkHost, s.appPackageId}, 1042, fromMenu);
    const std::size_t start = text.find("https://");
    ASSERT_NE(start, std::string::npos) << text;
    const std::string link = text.substr(start, text.find('\n', start) - start);
    for (const std::string& url : {link, link.substr(link.find("link=") + 5)})
      EXPECT_EQ(LastAction("link:" + url)["referredBy"], 1042) << url;
  }
}

TEST(LinksAndSharing, SharingWithoutAnAccountSharesTheStorePage) {
  const nlohmann::json last = LastAction("share,wait:0.1");
  // The line read here belongs to the wait, so the shared text has to outlast the share action
  // itself. The expected text comes from the settings, not from a literal.
  EXPECT_EQ(last["shareText"], Settings().storePageUrl);
}

}  // namespace
}  // namespace kelvo
