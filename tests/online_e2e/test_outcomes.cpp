// What the player is told of the online actions they start: signing in, backing up, restoring
// and sending a referral code each end in something on screen, done, failed with a reason, or
// waiting to try again.
#include "app/game_app.h"
#include "online/api_manager.h"
#include "online_fixture.h"
#include "platform/ui/ui.h"
#include "state/parts.h"

namespace kelvo::testing {
namespace {

class OnlineOutcomeTest : public OnlineTest {
 protected:
  std::string TextOf(const std::string& node) {
    GameObject* o = bot_->app().engine().FindObject(node);
    Text* t = o && o->activeInHierarchy() ? o->GetComponent<Text>() : nullptr;
    return t ? t->text : "<hidden>";
  }
  // The first start asks for ad consent over everything: the player gives it.
  void Consent() {
    if (GameObject* accept = bot_->app().engine().FindObject("AcceptButton");
        accept && accept->activeInHierarchy())
      Run("press:AcceptButton,wait:1");
  }
};

TEST_F(OnlineOutcomeTest, SignInWithoutAServerSaysSoAndSignsInOnceTheServerAnswers) {
  proxy_->Down();
  StartGame("a");
  Run("online");
  Consent();
  ASSERT_EQ(Api()->user.id, 0);
  Run("open:User");
  EXPECT_EQ(TextOf("IdText"), "Not signed in");

  // A server that does not answer: the press is seen at once, its failure when the wait ends.
  proxy_->Up();
  proxy_->Set(FaultProxy::Mode::Hang, 0, "POST /api/user");
  auto lines = Run("press:BackupButton,wait:1,press:SignInButton");
  EXPECT_EQ(lines.back()["toast"], ApiManager::signingIn);
  lines = Run("online");
  EXPECT_EQ(lines.back()["toast"], "No connection to the server. Trying again in 2 min.");
  EXPECT_EQ(lines.back()["panelTypes"].back(), "AskPanel") << "the question stays open";

  proxy_->Set(FaultProxy::Mode::Pass);
  lines = Run("press:SignInButton,online");
  EXPECT_EQ(lines.back()["toast"], ApiManager::signedIn);
  EXPECT_NE(lines.back()["account"]["id"], 0);
  EXPECT_EQ(lines.back()["panelTypes"].back(), "User") << "the question closed itself";
  EXPECT_EQ(TextOf("IdText"), std::to_string(Api()->user.id));
}

TEST_F(OnlineOutcomeTest, ABackupShowsItIsUnderWayThenItsResultAndWhenItTriesAgain) {
  StartGame("a");
  Run("online");
  Consent();
  const std::string put = "PUT /api/user/" + std::to_string(Api()->user.id);
  proxy_->Set(FaultProxy::Mode::Hang, 0, put);
  Run("open:User,press:BackupButton");
  EXPECT_EQ(TextOf("BottomText"), ApiManager::backingUp) << "at once, before any answer";
  Run("online");
  EXPECT_EQ(TextOf("BottomText"), "No connection to the server. Trying again in 30 s.");

  // With the panel closed before the (slow) answer, the result still shows.
  proxy_->Set(FaultProxy::Mode::Slow, 0, put);
  Run("wait:61");  // the button is usable again
  auto lines = Run("press:BackupButton,press:CloseButton,wait:1,online");
  EXPECT_EQ(lines.back()["panelTypes"], nlohmann::json::array());
  EXPECT_EQ(lines.back()["toast"], ApiManager::backupSuccess);
  EXPECT_EQ(lines.back()["backupPending"], false);
}

TEST_F(OnlineOutcomeTest, EveryReferralCodeSentGetsAnAnswer) {
  servicesFolder_ = "inviter-services";
  StartGame("inviter");
  Run("online");
  const int inviter = Api()->user.id;
  servicesFolder_ = "services";
  StartGame("friend");
  Run("online");
  Consent();
  const int self = Api()->user.id;
  struct Case {
    const char* name;
    int code;
    bool down;
    std::string toast;
    int referredBy;  // kept to send again later, or forgotten
  };
  const Case cases[] = {
      {"its own code", self, false, ApiManager::ownCode, 0},
      {"nobody's code", 999999, false, ApiManager::unknownCode, 0},
      {"no server", inviter, true,
       std::string(ApiManager::noConnection) + " " + ApiManager::codeLater, inviter},
      {"an inviter's code", inviter, false, ApiManager::codeAccepted, inviter},
  };
  Run("open:Refer");
  std::string clear = "press:ReferCode,key:End";
  for (int i = 0; i < 10; ++i) clear += ",key:Backspace";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.down) proxy_->Down();
    const int sent = proxy_->Count("POST /api/user/refer/");
    auto lines = Run(clear + ",type:" + std::to_string(c.code) + ",press:ReferSend,online");
    proxy_->Up();
    EXPECT_EQ(lines.back()["toast"], c.toast);
    EXPECT_EQ(lines.back()["referredBy"], c.referredBy);
    EXPECT_EQ(proxy_->Count("POST /api/user/refer/") - sent, c.code == self || c.down ? 0 : 1)
        << "an own code is not even sent";
  }
  EXPECT_TRUE(Api()->user.referred);
}

TEST_F(OnlineOutcomeTest, RestoreAsksBeforeItPutsABackupOverProgressThatIsAheadOfIt) {
  StartGame("a");
  Run("online");
  Consent();
  progress().currentLevel = 3;
  progress().coins = 800;
  progress().BackupGameData();
  Run("online");
  progress().currentLevel = 9;  // played on since the backup
  progress().coins = 2000;

  Run("open:User,press:RestoreButton,online");
  EXPECT_EQ(TextOf("QuestionDevice"), "This device: 8 levels done");
  EXPECT_EQ(TextOf("QuestionBackup"), "The backup: 2 levels done");
  EXPECT_EQ(progress().currentLevel, 9) << "nothing changes before the answer";
  Run("press:KeepProgress");
  EXPECT_EQ(TextOf("RestoreQuestion"), "<hidden>");
  EXPECT_EQ(TextOf("BottomText"), ApiManager::restoreCancelled);
  EXPECT_EQ(progress().currentLevel, 9);
  EXPECT_EQ(progress().coins, 2000);

  Run("wait:61,press:RestoreButton,online,press:RestoreAnyway");
  EXPECT_EQ(TextOf("BottomText"), ApiManager::restoreSuccess);
  EXPECT_EQ(progress().currentLevel, 3);
  EXPECT_EQ(progress().coins, 800);

  // A backup level with the device or ahead of it restores without a question.
  progress().currentLevel = 2;
  Run("wait:61,press:RestoreButton,online");
  EXPECT_EQ(TextOf("QuestionDevice"), "<hidden>");
  EXPECT_EQ(TextOf("BottomText"), ApiManager::restoreSuccess);
  EXPECT_EQ(progress().currentLevel, 3);
}

}  // namespace
}  // namespace kelvo::testing
