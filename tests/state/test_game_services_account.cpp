// The game-services account: what the saved game's content leads to, and the local provider's
// saved game with its conflict rule and its callbacks on a later frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/managers.h"
#include "online/api_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/game_services_local.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "state/game_services_account.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

// Checks how a saved game's content leads to an adopted account or a registration, then exercises
// LocalGameServices: sign-in, saved games, conflicts and leaderboards. The provider answers on a
// later engine step, so the helpers make a call, step the engine and return what the callback
// captured. The damaged-file tests write JSON straight into the provider's folder and compare both
// the values read and the warnings logged.
std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// Content is an id, a colon and a 12-character password. Spaces around the password are dropped
// and text after a second colon is ignored. An id that isn't a positive number within int range,
// such as 99999999999, or a password of 11 characters, leads to a registration.
TEST(GameServicesAccountTest, TheSavedGamesContentAdoptsAnAccountOrRegisters) {
  struct Case {
    std::vector<std::uint8_t> content;
    int adopted;  // 0: a registration starts instead
    const char* password;
  };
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
    std::filesystem::remove(ApiManager::UserFilePath(), ec);
    // The last good copy has to go as well as the file, or the account adopted in one case could
    // reach the next.
    std::filesystem::remove(LastGoodCopyOf(ApiManager::UserFilePath()), ec);
    Prefs::Instance().DeleteAll();
    Engine engine;
    ApiManager& api = AddManager<ApiManager>(engine, "ApiManager");
    // GameServicesAccount is never handed api directly; the two meet through this service, so it
    // is provided before any content arrives.
    engine.Provide<OnlineAccount>(&api);
    auto& account = AddManager<GameServicesAccount>(engine, "GameServicesAccount");
    account.GameDataLoaded(c.content);
    const std::string what(c.content.begin(), c.content.end());
    EXPECT_EQ(api.user.id, c.adopted) << what;
    // Exactly one of the two outcomes is allowed: an adopted account must not also start a
    // registration.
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
    // The answer comes with the first step, so tests that need a signed-in player step the engine
    // before checking signIn.
    services->Authenticate(true, [this](SignInStatus s) { signIn = s; });
  }
  // Returns default metadata if the open fails, after recording a test failure. The callback
  // writes to a local variable, so the step that delivers it has to happen before this returns.
  SavedGameMetadata Open() {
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
  // The played time passed here is what a later conflict is decided on. The step completes the
  // commit before the caller opens again.
  void Commit(const SavedGameMetadata& meta, double played, const std::string& text) {
    services->CommitUpdate(meta, {"at " + text, played}, Bytes(text), nullptr);
    engine.Step();
  }
  std::string Read() {
    // Tells a failed read apart from a successful read of empty content, which some damaged files
    // are expected to give.
    std::string text = "<none>";
    // Open runs first, as an argument, so a pending conflict is already resolved when the data is
    // read.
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

// The provider's files hold anything a disk may: what they say in other types than its own.
class DamagedServicesFilesTest : public LocalServicesTest {
 protected:
  DamagedServicesFilesTest() {
    SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings << line << "\n";
    });
  }
  // Runs before the members are destroyed, so the sink never writes to a dead warnings stream.
  ~DamagedServicesFilesTest() override { SetLogSink({}); }
  static void Put(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is flushed and closed at the end of this statement, so the provider
    // finds the complete text. An existing file is overwritten.
    std::ofstream(file) << text;
  }
  std::vector<LeaderboardEntry> Scores() {
    std::vector<LeaderboardEntry> rows;
    services->LoadScores("board", 10, [&](std::vector<LeaderboardEntry> all, auto) { rows = all; });
    engine.Step();
    return rows;
  }
  std::ostringstream warnings;
};

// A member of the wrong type falls back to empty or 0, and the others keep their values. Each
// damaged file is opened, read, then committed over, which must leave a file that reads without a
// warning.
TEST_F(DamagedServicesFilesTest, ASavedGameMemberOfTheWrongTypeCostsOnlyThatMember) {
  engine.Step();
  ASSERT_EQ(signIn, SignInStatus::Success);
  struct Case {
    const char* file;
    const char* warning;
    SavedGameMetadata opened;  // description, played, revision as the open reads them
    const char* content;
  };
  const auto Opened = [](const char* description, double played, std::int64_t revision) {
    return SavedGameMetadata{"CGS_ZUMAI", description, played, revision, true};
  };
  // The revision 18446744073709551615 is a valid JSON number but exceeds a signed 64-bit integer,
  // so it reads as 0. In the two-conflict case the 7 is dropped and the other entry counts as
  // played 0 against the saved 7; resolving it takes the revision from 3 to 4.
  const Case cases[] = {
      {R"({"revision": 3, "description": 12345, "played": 7, "data": "YWJj"})",
       "\"description\" is 12345, not a text", Opened("", 7, 3), "abc"},
      {R"({"revision": 3, "description": "d", "played": 7, "data": 12345})", "\"data\" is 12345",
       Opened("d", 7, 3), ""},
      {R"({"revision": 3, "description": "d", "played": 7, "data": null})", "\"data\" is null",
       Opened("d", 7, 3), ""},
      {R"({"revision": 3, "description": "d", "played": "x", "data": "YWJj"})",
       "\"played\" is a text, not a number", Opened("d", 0, 3), "abc"},
      {R"({"revision": 3, "description": "d", "played": null, "data": "YWJj"})",
       "\"played\" is null", Opened("d", 0, 3), "abc"},
      {R"({"revision": "x", "description": "d", "played": 7, "data": "YWJj"})",
       "\"revision\" is a text", Opened("d", 7, 0), "abc"},
      {R"({"revision": 18446744073709551615, "description": "d", "played": 7, "data": "YWJj"})",
       "\"revision\" is 18446744073709551615", Opened("d", 7, 0), "abc"},
      {R"({"revision": 3, "description": "d", "played": 7, "data": "YWJj", "conflicts": 7})",
       "\"conflicts\" is 7, not a list", Opened("d", 7, 3), "abc"},
      // The one conflict left has no played time: the saved version stays, and the open's
      // resolution advances the revision.
      {R"({"revision": 3, "description": "d", "played": 7, "data": "YWJj",
           "conflicts": [7, {"description": "c", "played": "x", "data": "eHl6"}]})",
       "conflicts[1]: \"played\" is a text", Opened("d", 7, 4), "abc"},
      {R"([1, 2])", "not a JSON object", Opened("", 0, 0), ""},  // set aside whole
  };
  const auto file = LocalGameServices::Folder() / "saves" / "CGS_ZUMAI.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Put(file, c.file);
    // Cleared per case, so a warning from an earlier file can't satisfy this one's check.
    warnings.str("");
    const SavedGameMetadata meta = Open();
    EXPECT_EQ(meta.description, c.opened.description);
    EXPECT_EQ(meta.totalTimePlayedSeconds, c.opened.totalTimePlayedSeconds);
    EXPECT_EQ(meta.revision, c.opened.revision);
    EXPECT_NE(warnings.str().find(c.warning), std::string::npos) << warnings.str();
    EXPECT_NE(warnings.str().find("CGS_ZUMAI.json"), std::string::npos) << warnings.str();
    EXPECT_EQ(Read(), c.content);
    // A commit from this open goes through and leaves a file that reads without a fault.
    Commit(meta, 100, "new");
    warnings.str("");
    EXPECT_EQ(Read(), "new");
    EXPECT_EQ(warnings.str(), "");
  }
}

TEST_F(DamagedServicesFilesTest, PlayerAndLeaderboardMembersOfTheWrongTypeAreLeftOut) {
  const auto folder = LocalGameServices::Folder();
  Put(folder / "player.json", R"({"id": "p1", "name": 5})");
  // Of the four entries, the first lacks a usable score and the second isn't an object, so both
  // are left out. The third only loses its name and stays in the list.
  Put(folder / "leaderboards" / "board.json", R"({"scores": [
        {"player": 5, "name": [], "score": "x"}, 7,
        {"player": "p2", "name": null, "score": 20},
        {"player": "p1", "name": "Me", "score": 10}]})");
  // Signs in again now that player.json exists, so that p1 is the local player and the row with 10
  // is recognised as theirs.
  services->Authenticate(true, [this](SignInStatus s) { signIn = s; });
  engine.Step();
  ASSERT_EQ(signIn, SignInStatus::Success);
  auto rows = Scores();
  for (const char* warning :
       {"player.json: \"name\" is 5", "scores[0]: \"score\" is a text", "scores[0] has no score",
        "scores[1] is no object", "scores[2]: \"name\" is null"})
    EXPECT_NE(warnings.str().find(warning), std::string::npos) << warning << "\n" << warnings.str();
  ASSERT_EQ(rows.size(), 2u);
  // A row without a usable name gets this one. Rows come highest score first, so 20 precedes the
  // player's 10.
  EXPECT_EQ(rows[0].playerName, "Player");
  EXPECT_EQ(rows[0].score, 20);
  EXPECT_TRUE(rows[1].isPlayer);
  EXPECT_EQ(rows[1].score, 10);

  services->ReportScore(30, "board", nullptr);
  engine.Step();
  rows = Scores();
  // The new 30 replaces the player's 10 rather than adding a third row, and moves the player to
  // the top.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].isPlayer);
  EXPECT_EQ(rows[0].score, 30);
}

// Both opens see the same revision, so the first commit makes the second one stale. The open
// inside Read then settles the conflict by played time, not by order: 100 against 200 keeps
// "second", 300 against 200 keeps "first".
TEST_F(LocalServicesTest, TwoDevicesWritingFromOneOpenKeepTheLongerPlayedTime) {
  engine.Step();
  ASSERT_EQ(signIn, SignInStatus::Success);
  for (bool laterWins : {true, false}) {
    const SavedGameMetadata a = Open(), b = Open();
    Commit(a, laterWins ? 100 : 300, "first");
    Commit(b, 200, "second");  // b's open is stale now: a conflict
    EXPECT_EQ(Read(), laterWins ? "second" : "first");
  }
}

TEST_F(LocalServicesTest, RefusalsOnDemand) {
  // Even a forced failure is reported through the callback on a later step, not from the call.
  services->failOpen = true;
  std::optional<SavedGameStatus> status;
  services->OpenWithAutomaticConflictResolution(
      "CGS_ZUMAI", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
      [&](SavedGameStatus s, SavedGameMetadata) { status = s; });
  engine.Step();
  EXPECT_EQ(status, SavedGameStatus::Failure);

  services->failSignIn = true;
  // The step above also delivered the fixture's own sign-in, so that earlier result is cleared
  // before the next attempt.
  signIn.reset();
  services->Authenticate(false, [this](SignInStatus s) { signIn = s; });
  engine.Step();
  EXPECT_NE(signIn, SignInStatus::Success);
  // A refused sign-in also ends the session that the earlier one had opened.
  EXPECT_FALSE(services->IsAuthenticated());
}

}  // namespace
}  // namespace kelvo
