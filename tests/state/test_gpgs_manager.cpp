// The game-services account: what the saved game's content leads to, and the local provider's
// saved game with its conflict rule and its callbacks on a later frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "online/api_manager.h"
#include "platform/core/engine.h"
#include "platform/services/game_services_local.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "state/gpgs_manager.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(GPGSManagerTest, TheSavedGamesContentAdoptsAnAccountOrRegisters) {
  struct Case {
    std::vector<std::uint8_t> content;
    int adopted;  // 0: a registration starts instead
    const char* password;
  };
  // The text is read as an id, a colon and a password; spaces around the password are dropped, and
  // so is anything after a second colon. Twelve characters are enough for a password and eleven
  // are not. The id must be a positive number that fits the type, so 0, -5, x1 and 99999999999,
  // which is past a 32-bit int, all lead to a registration.
  const Case cases[] = {
      {Bytes("1234: abcdefghijkl  "), 1234, "abcdefghijkl"},
      {Bytes("1234:abcdefghijkl:more"), 1234, "abcdefghijkl"},
      {{}, 0, ""},
      {Bytes("0:abcdefghijkl"), 0, ""},
      {Bytes("55:abcdefghijk"), 0, ""},  // 11 characters
      {Bytes("12345"), 0, ""},
      {Bytes("x1:abcdefghijkl"), 0, ""},
      {Bytes("99999999999:abcdefghijkl"), 0, ""},
      {Bytes("-5:abcdefghijkl"), 0, ""},  // backend ids are positive
      {CloudData2{}.Encode(), 0, ""},     // a progress record: merged, then registered
  };
  for (const auto& c : cases) {
    // Each case on a device that has no account yet.
    std::error_code ec;
    // The account file and its last good copy both go, since the copy alone could bring back the
    // account of the case before. This has to happen before the ApiManager is created below. A
    // file that is not there is no error.
    std::filesystem::remove(ApiManager::UserFilePath(), ec);
    std::filesystem::remove(LastGoodCopyOf(ApiManager::UserFilePath()), ec);
    Prefs::Instance().DeleteAll();
    Engine engine;
    engine.CreateObject("ApiManager").AddComponent<ApiManager>();
    auto& gpgs = engine.CreateObject("GPGSManager").AddComponent<GPGSManager>();
    ApiManager& api = *ApiManager::Instance;
    // Called directly, with no Step after it, so the account is adopted or the registration begun
    // by the time it returns.
    gpgs.GameDataLoaded(c.content);
    const std::string what(c.content.begin(), c.content.end());
    EXPECT_EQ(api.user.id, c.adopted) << what;
    // Exactly one of the two outcomes is expected: an adopted account with no registration
    // running, or a registration with the id still 0.
    EXPECT_EQ(api.registering(), c.adopted == 0) << what;
    if (c.adopted) {
      EXPECT_EQ(api.user.password, c.password);
      EXPECT_TRUE(api.takeoverPending);
    }
  }
}

class LocalServicesTest : public ::testing::Test {
 protected:
  LocalServicesTest() {
    services = &engine.CreateObject("Services").AddComponent<LocalGameServices>();
    services->Activate(true, {"board"});
    // The answer comes on a later frame, so signIn is still empty when the constructor ends, and a
    // test must step the engine before it relies on it.
    services->Authenticate(true, [this](SignInStatus s) { signIn = s; });
  }
  SavedGameMetadata Open() {
    // The callback writes to this local by reference. That works because the Step below delivers
    // it before the function returns.
    std::optional<SavedGameMetadata> meta;
    services->OpenWithAutomaticConflictResolution("CGS_ZUMAI", DataSource::ReadCacheOrNetwork,
                                                  ConflictResolutionStrategy::UseLongestPlaytime,
                                                  [&](SavedGameStatus s, SavedGameMetadata m) {
                                                    if (s == SavedGameStatus::Success) meta = m;
                                                  });
    EXPECT_FALSE(meta) << "never inside the call";
    engine.Step();
    EXPECT_TRUE(meta);
    return meta.value_or(SavedGameMetadata{});
  }
  void Commit(const SavedGameMetadata& meta, double played, const std::string& text) {
    // The played time is what the conflict rule compares. The outcome is not reported, as the
    // callback is null; tests see it by reading the game back.
    services->CommitUpdate(meta, {"at " + text, played}, Bytes(text), nullptr);
    engine.Step();
  }
  std::string Read() {
    std::string text = "<none>";
    services->ReadBinaryData(Open(), [&](SavedGameStatus s, std::vector<std::uint8_t> b) {
      if (s == SavedGameStatus::Success) text.assign(b.begin(), b.end());
    });
    engine.Step();
    return text;
  }
  Engine engine;
  LocalGameServices* services = nullptr;
  std::optional<SignInStatus> signIn;
};

TEST_F(LocalServicesTest, TwoDevicesWritingFromOneOpenKeepTheLongerPlayedTime) {
  engine.Step();
  ASSERT_EQ(signIn, SignInStatus::Success);
  for (bool laterWins : {true, false}) {
    // Both are opened before either commits, as by two devices that start from the same saved
    // game. In the first round 200 beats 100 and the later commit wins; in the second 200 loses to
    // 300, so the earlier one stays although it was written first.
    const SavedGameMetadata a = Open(), b = Open();
    Commit(a, laterWins ? 100 : 300, "first");
    Commit(b, 200, "second");  // b's open is stale now: a conflict
    EXPECT_EQ(Read(), laterWins ? "second" : "first");
  }
}

TEST_F(LocalServicesTest, RefusalsOnDemand) {
  services->failOpen = true;
  std::optional<SavedGameStatus> status;
  services->OpenWithAutomaticConflictResolution(
      "CGS_ZUMAI", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
      [&](SavedGameStatus s, SavedGameMetadata) { status = s; });
  engine.Step();
  EXPECT_EQ(status, SavedGameStatus::Failure);

  services->failSignIn = true;
  // Forgets the success of the constructor's sign-in, which would otherwise be taken for the
  // answer to the next one.
  signIn.reset();
  services->Authenticate(false, [this](SignInStatus s) { signIn = s; });
  engine.Step();
  EXPECT_NE(signIn, SignInStatus::Success);
  // The constructor's sign-in had succeeded, so the refused attempt also ends the session that was
  // open.
  EXPECT_FALSE(services->IsAuthenticated());
}

}  // namespace
}  // namespace kelvo
