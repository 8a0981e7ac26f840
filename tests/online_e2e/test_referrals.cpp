// Referrals end to end: links and typed codes in the real game, credited by the real server,
// and the inviter's game picking up the new count with its next poll.
#include <string>

#include "app/game_app.h"
#include "online/api_manager.h"
#include "online_fixture.h"
#include "platform/services/base64.h"
#include "state/build_settings.h"

namespace kelvo::testing {
namespace {

class ReferralTest : public OnlineTest {
 protected:
  // Starts a player's game, on a phone of their own, and waits for its account; its id.
  int Player(const std::string& data) {
    servicesFolder_ = data + "-services";
    Bot& bot = StartGame(data);
    Run("online");
    // A first start asks for ad consent over everything: the player gives it.
    if (GameObject* accept = bot.app().engine().FindObject("AcceptButton");
        accept && accept->activeInHierarchy())
      Run("press:AcceptButton,wait:1");
    return Api() ? Api()->user.id : 0;
  }
  long long Credits(int referrer) {
    return CountRows("SELECT referred_to FROM users WHERE id = " + std::to_string(referrer));
  }
  std::string Link(int ref) {
    return "https://" + Settings().deepLinkHost + "/?ref=" + std::to_string(ref);
  }
  // An account made and referred straight at the server, as another player's game would.
  void ReferredByServer(int referrer) {
    const std::string app = Settings().apiToken;
    const std::string basic =
        "Basic " +
        Base64Encode(std::string(R"({"id":0,"game":"kelvo","password":"abcdefghijkl"})"));
    Reply made = Direct("POST", "/api/user", {{"token", app}, {"Authorization", basic}});
    ASSERT_EQ(made.status, 200) << made.body;
    const std::string token = nlohmann::json::parse(made.body)["data"]["token"];
    Reply r = Direct("POST", "/api/user/refer/" + std::to_string(referrer),
                     {{"token", app}, {"Authorization", "Bearer " + token}});
    ASSERT_EQ(r.status, 200) << r.body;
  }
};

TEST_F(ReferralTest, ALinkCreditsTheInviterOnceAndItsGameShowsItAtTheNextPoll) {
  const int inviter = Player("inviter");
  const int other = Player("other");
  ASSERT_GT(inviter, 0);
  const int friendId = Player("friend");
  Run("link:" + Link(inviter) + ",online");
  EXPECT_EQ(Credits(inviter), 1);
  EXPECT_TRUE(Api()->user.referred);
  EXPECT_EQ(proxy_->Count("POST /api/user/refer/" + std::to_string(inviter)), 1);
  // The same link again, and one of another inviter: the friend is referred already.
  Run("link:" + Link(inviter) + ",link:" + Link(other) + ",wait:200,online");
  EXPECT_EQ(Credits(inviter), 1);
  EXPECT_EQ(Credits(other), 0);
  EXPECT_EQ(proxy_->Count("POST /api/user/refer/"), 1) << "nothing more was even sent";
  EXPECT_EQ(Credits(friendId), 0);

  // The inviter's game: the count arrives with the poll 20 s after the start.
  Player("inviter");
  auto lines = Run("open:Refer,wait:20,online");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["account"]["referredTo"], 1);
  EXPECT_EQ(lines.back()["refer"]["count"], "1") << "the open panel follows";
  EXPECT_EQ(lines.back()["refer"]["ticked"], nlohmann::json{1});
}

TEST_F(ReferralTest, ACodeTypedInThePanelCreditsTheInviter) {
  const int inviter = Player("inviter");
  Player("friend");
  const std::string code = std::to_string(inviter);
  auto lines = Run("open:Refer,press:ReferCode,type:" + code + ",press:ReferSend,online");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(Credits(inviter), 1);
  EXPECT_EQ(lines.back()["referredBy"], inviter);
  EXPECT_EQ(lines.back()["account"]["referred"], true);
  EXPECT_EQ(lines.back()["refer"]["success"], true) << "the success note replaces the entry";
  EXPECT_EQ(lines.back()["refer"]["codeShown"], false);
}

TEST_F(ReferralTest, SelfReferralsAndBadIdsCreditNothing) {
  const int self = Player("self");
  const struct {
    const char* what;
    std::string link;
  } cases[] = {
      {"its own id", Link(self)},
      {"an id nobody has", Link(999999)},
      {"a non-number", "https://" + Settings().deepLinkHost + "/?ref=12ab"},
      {"an id out of range", "https://" + Settings().deepLinkHost + "/?ref=99999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run("link:" + c.link + ",online");
    EXPECT_FALSE(Api()->user.referred);
  }
  EXPECT_EQ(CountRows("SELECT COALESCE(SUM(referred_to), 0) FROM users"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM users WHERE referred_by IS NOT NULL"), 0);
}

TEST_F(ReferralTest, EachThresholdOfTheRewardsSwitchesItsRewardOn) {
  const int inviter = Player("inviter");
  ApiManager& api = *Api();
  Run("open:Refer");
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    ReferredByServer(inviter);
    auto lines = Run("wait:180,online");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(api.user.referredTo, n);
    std::vector<int> ticked;
    for (int k = 1; k <= n; ++k) ticked.push_back(k);
    EXPECT_EQ(lines.back()["refer"]["ticked"], nlohmann::json(ticked));
    // The icon packs read the same count: the second from 2 players, the third from 5.
    lines = Run("open:IconPanel,back");
    ASSERT_GE(lines.size(), 2u);
    ASSERT_TRUE(lines.front().contains("packs"));
    for (const auto& pack : lines.front()["packs"]) {
      const int p = pack["pack"];
      EXPECT_EQ(pack["unlocked"], p == 1 || (p == 2 && n >= 2) || (p == 3 && n >= 5)) << p;
    }
  }
}

}  // namespace
}  // namespace kelvo::testing
