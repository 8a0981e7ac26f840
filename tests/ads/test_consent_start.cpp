// Ad consent comes only from the player's answer: until then every start asks again and the
// ad service is told not to personalise; either answer is stored, given to the service and
// not asked again; the settings switch changes it later.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"
#include "platform/core/log.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"

namespace kelvo {
namespace {

class ConsentStartTest : public ::testing::Test {
 protected:
  ConsentStartTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(KELVO_TEST_TMP) / "ads" / info->name();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    SetLogSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
  }
  ~ConsentStartTest() override { SetLogSink({}); }

  // One start of the game on the main screen, the consent panel left to the script; the trace
  // line of its last action.
  nlohmann::json Start(const std::string& script) {
    BotOptions o;
    o.menu = true;
    o.consent = BotOptions::Consent::Ask;
    o.dataDir = dir.string();
    o.trace = true;
    o.script = script;
    std::ostringstream out;
    EXPECT_EQ(Bot(o, out).Run(), 0) << out.str();
    nlohmann::json last;
    for (const auto& l : testing::BotLines(out.str())) {
      EXPECT_FALSE(l.contains("error")) << l;
      if (l.contains("action")) last = l;
    }
    return last;
  }
  // The stored answer, or nothing.
  std::optional<int> Stored() {
    Prefs prefs(dir / "prefs.json");
    if (!prefs.HasKey("t_zumai_ad_consent")) return std::nullopt;
    return prefs.GetInt("t_zumai_ad_consent");
  }
  bool Logged(std::string_view line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }

  std::filesystem::path dir;
  std::vector<std::string> log;
};

TEST_F(ConsentStartTest, EveryStartAsksAgainUntilThePlayerAnswers) {
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const nlohmann::json t = Start("wait:1");
    EXPECT_TRUE(t["consentPanel"]) << "the window was closed without an answer";
    EXPECT_EQ(t["adConsent"], "unanswered");
    EXPECT_EQ(t["doNotSell"], "true");
    EXPECT_EQ(Stored(), std::nullopt);
    EXPECT_FALSE(Logged("Ads: consent given"));
  }
}

TEST_F(ConsentStartTest, EitherAnswerIsStoredGivenToTheServiceAndNotAskedAgain) {
  struct Case {
    const char* button;
    int stored;
    const char* consent;
    const char* doNotSell;
  };
  for (const Case& c : {Case{"AcceptButton", 1, "personalised", "false"},
                        Case{"DeclineButton", 0, "general", "true"}}) {
    SCOPED_TRACE(c.button);
    std::filesystem::remove_all(dir);
    log.clear();
    const nlohmann::json answered = Start(std::string("wait:1,press:") + c.button + ",wait:0.5");
    EXPECT_FALSE(answered["consentPanel"]);
    EXPECT_EQ(answered["adConsent"], c.consent);
    EXPECT_EQ(answered["doNotSell"], c.doNotSell);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(Logged("Ads: consent given"), c.stored == 1);

    const nlohmann::json next = Start("wait:1");
    EXPECT_FALSE(next["consentPanel"]) << "answered at the start before";
    EXPECT_EQ(next["adConsent"], c.consent);
    EXPECT_EQ(next["doNotSell"], c.doNotSell);
  }
}

TEST_F(ConsentStartTest, TheSettingsSwitchChangesTheAnswer) {
  Start("wait:1,press:AcceptButton");
  const nlohmann::json off = Start("press:SettingsButton,wait:1,press:PersonalisedAdsSwitch");
  EXPECT_EQ(off["adConsent"], "general");
  EXPECT_EQ(off["doNotSell"], "true");
  EXPECT_EQ(Stored(), 0);
  const nlohmann::json on = Start("press:SettingsButton,wait:1,press:PersonalisedAdsSwitch");
  EXPECT_EQ(on["adConsent"], "personalised");
  EXPECT_EQ(on["doNotSell"], "false");
  EXPECT_EQ(Stored(), 1);
}

}  // namespace
}  // namespace kelvo
