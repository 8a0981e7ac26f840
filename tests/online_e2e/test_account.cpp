// The account's course against the real server: registration, backup, a reinstall that adopts
// the account and its progress, and the game services with and without a signed-in player.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/game_app.h"
#include "online/api_manager.h"
#include "online_fixture.h"
#include "platform/core/log.h"
#include "platform/services/base64.h"
#include "platform/services/files.h"
#include "platform/services/game_services_local.h"
#include "platform/ui/ui.h"
#include "state/build_settings.h"
#include "state/game_constants.h"
#include "state/parts.h"
#include "state/progress.h"
#include "state/save_records.h"

namespace kelvo::testing {
namespace {

// A missing node or Text gives a placeholder with the node's name, so a failed comparison tells
// what was not found.
std::string TextOf(Bot& bot, const std::string& node) {
  GameObject* o = bot.app().engine().FindObject(node);
  Text* t = o ? o->GetComponent<Text>() : nullptr;
  return t ? t->text : "<no " + node + ">";
}

// Returns an empty string when there is no saved game.
std::string SavedGameText() {
  auto bytes = LocalGameServices::PeekSavedGame(GameConstants::CloudGameSave);
  return bytes ? std::string(bytes->begin(), bytes->end()) : "";
}

TEST_F(OnlineTest, FirstStartRegistersShowsTheIdAndKeepsTheAccountInTheSavedGame) {
  std::vector<std::string> log;
  // Installed before the game starts, so that lines logged during start and registration are
  // searched for credentials too.
  SetLogSink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  Bot& bot = StartGame("a");
  auto lines = Run("online,open:User");
  ApiManager& api = *Api();
  ASSERT_GE(api.user.id, 1000);
  EXPECT_FALSE(api.user.token.empty());
  EXPECT_EQ(api.user.password.size(), 12u);
  EXPECT_EQ(TextOf(bot, "IdText"), std::to_string(api.user.id)) << "the user panel shows the id";
  // The saved game holds "id:password", for example "1000:" followed by the 12 characters of the
  // password.
  EXPECT_EQ(SavedGameText(), std::to_string(api.user.id) + ":" + api.user.password);
  EXPECT_TRUE(api.savedInGameServices);

  ASSERT_FALSE(lines.empty());
  const auto& last = lines.back();
  EXPECT_EQ(last["account"]["id"], api.user.id);
  EXPECT_EQ(last["account"]["hasToken"], true);
  EXPECT_EQ(last["services"]["signedIn"], true);
  EXPECT_EQ(last["services"]["savedGame"], "account");

  // No Secret Service runs here: the credentials stay in uad.save, readable by the user only.
  struct stat st {};
  ASSERT_EQ(::stat(ApiManager::UserFilePath().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions; 0600 is read and write for the
  // owner, nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The sink writes into the local `log`, so it is removed before the loop walks that vector and
  // before the vector goes away.
  SetLogSink({});
  for (const auto& line : log) {
    EXPECT_EQ(line.find(api.user.password), std::string::npos) << line;
    EXPECT_EQ(line.find(api.user.token), std::string::npos) << line;
    EXPECT_EQ(line.find(api.user.refreshToken), std::string::npos) << line;
  }
}

// The expected text is encoded from the progress as it stands after the last run, so the test also
// fails if the progress changed after the backup went out.
TEST_F(OnlineTest, AWinsBackupIsStoredByteForByte) {
  Bot& bot = StartGame("a");
  Run("online");
  const PlayResult r = bot.Play(3);
  ASSERT_EQ(r.outcome, "won");
  auto lines = Run("online");
  ApiManager& api = *Api();
  EXPECT_FALSE(api.backupPending);
  EXPECT_EQ(lines.back()["backupPending"], false);
  EXPECT_EQ(StoredBackup(api.user.id, api.user.token),
            Base64Encode(progress().EncodeCloudRecord()));
}

TEST_F(OnlineTest, AReinstallAdoptsTheAccountAndRestoresTheProgress) {
  StartGame("a");
  Run("online");
  // Values are written straight into the running game's progress. The six scores differ (1400 to
  // 1405), so a shifted or swapped entry would show after the restore.
  progress().currentLevel = 7;
  progress().coins = 1234;
  for (int i = 0; i < 6; ++i) progress().scores[i] = 1400 + i;
  progress().iconsUnlocked[120] = true;
  progress().BackupGameData();
  Run("online");
  // The id and the record are copied because the next StartGame destroys this game and the objects
  // behind Api() and progress().
  const int id = Api()->user.id;
  const auto record = progress().EncodeCloudRecord();

  // A new data folder with the same game-services folder: the same player on a new install.
  StartGame("b");
  auto lines = Run("online");
  ApiManager& api = *Api();
  const Progress& fresh = progress();
  EXPECT_EQ(api.user.id, id) << "the account in the saved game is adopted";
  EXPECT_FALSE(api.user.token.empty());
  EXPECT_FALSE(api.takeoverPending);
  EXPECT_EQ(fresh.currentLevel, 7);
  EXPECT_EQ(fresh.coins, 1234);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fresh.scores[i], 1400 + i);
  EXPECT_TRUE(fresh.iconsUnlocked[120]);
  // The proxy outlives both games, so its count covers the two starts together.
  EXPECT_EQ(Registrations(), 1) << "and nothing registered after the first start";
  EXPECT_EQ(StoredBackup(id, api.user.token), Base64Encode(record))
      << "the new install's empty progress never replaced the backup";
}

// The smallest lead a backup can have: one won level. It checks that such a backup still brings
// back the level and the coins, and that the next backup keeps them.
TEST_F(OnlineTest, AReinstallOneLevelAheadGetsItsLevelAndCoinsBack) {
  Bot& bot = StartGame("a");
  Run("online");
  ASSERT_EQ(bot.Play(3).outcome, "won");
  Run("online");
  ASSERT_EQ(progress().currentLevel, 2);
  // Copied by value, since this game's progress is gone once "b" starts.
  const int coins = progress().coins;
  const int id = Api()->user.id;

  StartGame("b");
  Run("online");
  EXPECT_EQ(progress().currentLevel, 2);
  EXPECT_EQ(progress().coins, coins);
  // The new install's next backup carries them on instead of the fresh install's 500.
  progress().BackupGameData();
  Run("online");
  auto bytes = Base64Decode(StoredBackup(id, Api()->user.token));
  ASSERT_TRUE(bytes);
  auto stored = CloudData2::Decode(*bytes);
  ASSERT_TRUE(stored) << stored.Error();
  // The record stores the last completed level, one below currentLevel: 2 is stored as 1.
  EXPECT_EQ(stored.Value().levelCompleted, 1);
  EXPECT_EQ(stored.Value().coins, coins);
}

// Guards the order of takeover and backup. If the new install's backup went out first, it would
// overwrite level 9 on the server with its own short progress.
TEST_F(OnlineTest, ABackupWaitsUntilTheTakeoverHasBroughtTheAccountsProgress) {
  StartGame("a");
  Run("online");
  progress().currentLevel = 9;
  progress().BackupGameData();
  Run("online");
  const int id = Api()->user.id;
  const std::string put = "PUT /api/user/" + std::to_string(id);
  // The first game has already sent backups under this prefix, so later checks compare with this
  // count instead of 0.
  const int puts = proxy_->Count(put);

  // The takeover's answer hangs; meanwhile the new install wins a level.
  proxy_->Set(FaultProxy::Mode::Hang, 0, "POST /api/user/token/data");
  Bot& bot = StartGame("b");
  // Lets the game run for a moment before the level is played, so that the takeover is already
  // under way when the win asks for a backup.
  Run("wait:0.2");
  ASSERT_EQ(bot.Play(3).outcome, "won");
  Run("online");
  EXPECT_TRUE(Api()->takeoverPending);
  EXPECT_TRUE(Api()->backupPending);
  EXPECT_EQ(proxy_->Count(put), puts) << "no backup went out";

  proxy_->Set(FaultProxy::Mode::Pass);
  // The first retry comes after 30 s, so 31 s of waiting takes the game past it, and the takeover
  // can now succeed.
  Run("wait:31,online");
  ApiManager& api = *Api();
  EXPECT_FALSE(api.takeoverPending);
  EXPECT_FALSE(api.backupPending);
  // The new install won a level of its own meanwhile; the merge must keep the account's 9 over
  // that lower level.
  EXPECT_EQ(progress().currentLevel, 9) << "the account's progress came back";
  auto stored = Base64Decode(StoredBackup(id, api.user.token));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, progress().EncodeCloudRecord()) << "the merged progress is backed up";
}

// Two games on one services folder: in the first the sign-in is made to fail, in the second it
// works. A registration must not depend on the sign-in, while the leaderboard score is checked for
// the signed-in game.
TEST_F(OnlineTest, GameServicesSignedOutStillRegistersSignedInReportsTheTotal) {
  StartGame("a", {"signin"});
  auto lines = Run("online");
  EXPECT_GE(Api()->user.id, 1000) << "registered without game services";
  EXPECT_EQ(lines.back()["services"]["signedIn"], false);
  EXPECT_EQ(lines.back()["services"]["savedGame"], "none");

  Bot& bot = StartGame("b");
  Run("online");
  ASSERT_EQ(bot.Play(3).outcome, "won");
  Run("online");
  const std::int64_t total = progress().totalScore;
  ASSERT_GT(total, 0);
  std::optional<LeaderboardEntry> mine;
  // The callback may come after this call returns, so the script below runs the game a little
  // longer. It writes to `mine` by reference, which therefore has to live until then; an entry
  // that never arrives leaves it empty and fails the ASSERT.
  GameServices::Instance->LoadScores(Settings().leaderboardId, 10,
                                     [&](auto, std::optional<LeaderboardEntry> p) { mine = p; });
  Run("wait:0.1");
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->score, total);
  EXPECT_EQ(mine->rank, 1);
}

}  // namespace
}  // namespace kelvo::testing
