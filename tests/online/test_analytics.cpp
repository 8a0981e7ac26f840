// The gameplay log: the event lines and how the backend client keeps them in uad.save.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/managers.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/core/engine.h"
#include "platform/services/files.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Each test works in its own empty folder and calls Start() to build the managers, which read the
// account file as they are created. Tests compare the record in memory, reached through the
// engine, with the one Saved() reads back from disk.
class AnalyticsTest : public ::testing::Test {
 protected:
  AnalyticsTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named after the running test, so tests do not see each other's files.
    dir = fs::path(KELVO_TEST_TMP) / "analytics" / info->name();
    std::error_code ec;
    fs::remove_all(dir, ec);
    // The old file lies outside the folder, so remove_all does not reach it, and a leftover would
    // be moved in by the next Start().
    fs::remove(OldFile(), ec);
    fs::remove(OldFile() + ".bak", ec);
    SetDataFolder(dir);
  }
  std::string File() const { return (dir / "uad.save").string(); }
  // Where earlier builds wrote it: beside the folder, the folder's name glued to the file's.
  std::string OldFile() const { return dir.string() + "uad.save"; }

  // The managers as the first scene creates them, in a fresh engine.
  void Start() {
    // On a second Start() the assignment destroys the previous engine before the managers are
    // added, so the new ones can only learn of earlier events from the file.
    engine = std::make_unique<Engine>();
    AddManager<ApiManager>(*engine, "ApiManager");
    AddManager<AnalyticsManager>(*engine, "AnalyticsManager");
  }
  // Decodes what is on disk, not what the manager holds. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value; after a failure the caller gets a blank
  // record.
  UserApiData Saved() {
    auto bytes = ReadWholeFile(File());
    EXPECT_TRUE(bytes);
    if (!bytes) return {};
    auto record = UserApiData::Decode(*bytes);
    EXPECT_TRUE(record) << record.Error();
    return record ? record.Value() : UserApiData{};
  }

  fs::path dir;
  std::unique_ptr<Engine> engine;
};

TEST_F(AnalyticsTest, EveryEventHasItsLine) {
  Start();
  engine->Service<ApiManager>()->user.id = 57;
  engine->Service<ApiManager>()->user.referredTo = 2;
  AnalyticsManager& a = *engine->Service<AnalyticsManager>();
  struct Case {
    // A pointer to member lets one loop call every recorder, since they all take just the level.
    void (AnalyticsManager::*record)(int);
    int level;
    const char* line;
  };
  const Case cases[] = {
      {&AnalyticsManager::RecordLevelStart, 12, "0:57:ls:12"},
      {&AnalyticsManager::RecordLevelFail, 12, "0:57:lf:12"},
      {&AnalyticsManager::RecordLevelComplete, 1, "0:57:lc:1"},
      {&AnalyticsManager::RecordLevelSkip, 40, "0:57:lsk:40"},
      {&AnalyticsManager::RecordLevelQuit, 7, "0:57:lq:7"},
      {&AnalyticsManager::RecordExtraChance, 3, "0:57:ec:3"},
      {&AnalyticsManager::RecordRestart, 100, "0:57:re:100"},
      {&AnalyticsManager::RecordHint, 12, "0:57:gh:2:12"},
      {&AnalyticsManager::RecordShuffle, 9, "0:57:gs:2:9"},
      {&AnalyticsManager::RecordUndo, 10, "0:57:gu:2:10"},
  };
  std::deque<std::string> expected;
  for (const auto& c : cases) {
    (a.*c.record)(c.level);
    expected.push_back(c.line);
  }
  // Comparing the whole list also proves the order and that no event adds a second line. Ten
  // events pass two saves, so saving must not take lines out of memory.
  EXPECT_EQ(engine->Service<ApiManager>()->user.analyticsData, expected);

  // The id and the referral count are read at the moment of the event.
  engine->Service<ApiManager>()->user.id = 0;
  engine->Service<ApiManager>()->user.referredTo = -1;
  // Odd values are written as they are: a count of -1 and a level of -3 are not clamped.
  a.RecordUndo(-3);
  EXPECT_EQ(engine->Service<ApiManager>()->user.analyticsData.back(), "0:0:gu:-1:-3");
}

TEST_F(AnalyticsTest, EveryFifthLineWritesTheAccountFileInsideTheDataFolder) {
  Start();
  for (int n = 1; n <= 15; ++n) {
    engine->Service<AnalyticsManager>()->RecordLevelStart(n);
    // The file holds what the last multiple of five saved.
    const std::size_t saved = static_cast<std::size_t>(n / 5 * 5);
    ASSERT_EQ(FileExists(File()), saved > 0) << "line " << n;
    if (saved > 0) {
      EXPECT_EQ(Saved().analyticsData.size(), saved) << "line " << n;
    }
  }
  // The fifteenth line is in the file, so a line is added before the save it triggers.
  EXPECT_EQ(Saved().analyticsData.back(), "0:0:ls:15");
  EXPECT_FALSE(FileExists(OldFile())) << "nothing beside the folder";
  EXPECT_EQ(ApiManager::UserFilePath(), DataFolderPath() + "/uad.save");
}

TEST_F(AnalyticsTest, AnAccountFileBesideTheFolderMovesIntoItOnce) {
  auto account = [](int id) {
    UserApiData u;
    u.id = id;
    u.password = "abcdefghijkl";
    return u.Encode(true);
  };
  struct Case {
    const char* name;
    bool oldCopy;  // the old place also holds a last good copy
    int insideId;  // an account already inside the folder (0: none)
    int expectedId;
  };
  const Case cases[] = {
      {"the file alone", false, 0, 41},
      {"the file and its copy", true, 0, 41},
      {"a file already inside wins; the old one stays put", false, 52, 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // The constructor cleaned up just once; each case needs its own empty start.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    ASSERT_TRUE(WriteFileAtomic(OldFile(), account(41)));
    if (c.oldCopy) {
      ASSERT_TRUE(WriteFileAtomic(OldFile() + ".bak", account(41)));
    }
    if (c.insideId) {
      ASSERT_TRUE(WriteFileAtomic(File(), account(c.insideId)));
    }
    Start();
    EXPECT_EQ(engine->Service<ApiManager>()->user.id, c.expectedId);
    // The id must be right on disk as well as in memory, which shows the account now lives inside
    // the folder.
    EXPECT_EQ(Saved().id, c.expectedId);
    // The old file is gone after a move, but stays when account 52 was already inside.
    EXPECT_EQ(FileExists(OldFile()), c.insideId != 0);
    if (!c.insideId) {
      // The moved file is readable and writable by its owner and nobody else. The case with a file
      // already inside is left out because the test wrote that one itself.
      EXPECT_EQ(fs::status(File()).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    }
    engine.reset();
    // A second start finds nothing left to move and reads the same account.
    Start();
    EXPECT_EQ(engine->Service<ApiManager>()->user.id, c.expectedId);
    engine.reset();
    // These lie outside the folder, so the next case's remove_all would miss them. In the last
    // case the old file is still there.
    fs::remove(OldFile(), ec);
    fs::remove(OldFile() + ".bak", ec);
  }
}

TEST_F(AnalyticsTest, LinesSurviveARestartOfTheGame) {
  Start();
  engine->Service<ApiManager>()->user.id = 8;
  for (int n = 1; n <= 7; ++n) engine->Service<AnalyticsManager>()->RecordLevelComplete(n);
  Start();  // a new run reads the file; the two lines after the last save are lost
  ASSERT_NE(engine->Service<ApiManager>(), nullptr);
  // The id was set before the fifth line, so the save at that line carried it along.
  EXPECT_EQ(engine->Service<ApiManager>()->user.id, 8);
  EXPECT_EQ(engine->Service<ApiManager>()->user.analyticsData.size(), 5u);
  engine->Service<AnalyticsManager>()->RecordLevelComplete(8);
  EXPECT_EQ(engine->Service<ApiManager>()->user.analyticsData.back(), "0:8:lc:8");
}

TEST_F(AnalyticsTest, QuittingOrGoingToTheBackgroundStoresEveryLine) {
  struct Case {
    const char* ending;
    std::function<void(Engine&)> end;
    // Lines in the file afterwards: 7 if the ending saves, 5 if only the save at the fifth line
    // counts.
    std::size_t kept;
  };
  const Case cases[] = {
      {"quit", [](Engine& e) { e.NotifyQuit(); }, 7},
      {"background", [](Engine& e) { e.NotifyPause(true); }, 7},
      {"back from the background", [](Engine& e) { e.NotifyPause(false); }, 5},
      {"killed", [](Engine&) {}, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    std::error_code ec;
    fs::remove_all(dir, ec);
    SetDataFolder(dir);
    Start();
    for (int n = 1; n <= 7; ++n) engine->Service<AnalyticsManager>()->RecordLevelComplete(n);
    c.end(*engine);
    // Destroying the engine must not save by itself, or the killed case would find 7 lines.
    engine.reset();
    EXPECT_EQ(Saved().analyticsData.size(), c.kept);
  }
}

TEST_F(AnalyticsTest, ABrokenAccountFileIsSetAsideForAFreshRecord) {
  fs::create_directories(dir.parent_path());
  ASSERT_TRUE(WriteFileAtomic(File(), std::string_view("not a record")));
  Start();
  EXPECT_EQ(engine->Service<ApiManager>()->user, UserApiData{});
  // Starting afresh writes no new file in its place; the unreadable one is found under the
  // .corrupt name instead.
  EXPECT_FALSE(FileExists(File()));
  EXPECT_TRUE(FileExists(File() + ".corrupt"));
}

TEST_F(AnalyticsTest, OneManagerOfEachForTheWholeRun) {
  Start();
  ApiManager* api = engine->Service<ApiManager>();
  AnalyticsManager* analytics = engine->Service<AnalyticsManager>();
  // The first scene loaded again builds no second copies.
  EXPECT_EQ(&AddManager<ApiManager>(*engine, "ApiManager"), api);
  EXPECT_EQ(&AddManager<AnalyticsManager>(*engine, "AnalyticsManager"), analytics);
  engine->Step();
  EXPECT_EQ(engine->Service<ApiManager>(), api);
  EXPECT_EQ(engine->Service<AnalyticsManager>(), analytics);
  // Counts objects still alive: one for each manager, so the repeated AddManager calls left no
  // spare object behind.
  int live = 0;
  for (auto& o : engine->objects()) live += !o->destroyed();
  EXPECT_EQ(live, 2);
  // Each withdraws as it goes.
  engine->Destroy(&api->gameObject());
  engine->Destroy(&analytics->gameObject());
  // The services are looked up after a step, once the destruction has been carried out.
  engine->Step();
  EXPECT_EQ(engine->Service<ApiManager>(), nullptr);
  EXPECT_EQ(engine->Service<AnalyticsManager>(), nullptr);
}

}  // namespace
}  // namespace kelvo
