// The game starts and plays whatever lies in place of its files: a save, account or
// game-services file that is a named pipe, a link to /dev/zero, far too large or a folder, and a
// saved game whose members hold the wrong types. Each costs only that file or member, with a
// warning that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bot.h"
#include "e2e/bot_lines.h"
#include "online/api_manager.h"
#include "platform/core/log.h"
#include "platform/services/files.h"
#include "platform/services/hostile_files.h"
#include "platform/services/kept_file.h"
#include "state/build_settings.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

class DamagedFilesStartTest : public ::testing::Test {
 protected:
  DamagedFilesStartTest() {
    SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings << line << "\n";
    });
  }
  ~DamagedFilesStartTest() override { SetLogSink({}); }

  // One play of level 1 on these folders: it ends in a result line.
  void Play() {
    BotOptions o;
    o.dataDir = (root / "data").string();
    o.services = (root / "services").string();
    std::ostringstream out;
    Bot bot(o, out);
    ASSERT_EQ(bot.Run(), 0);
    const auto lines = testing::BotLines(out.str());
    ASSERT_EQ(lines.size(), 1u) << out.str();
    EXPECT_TRUE(lines[0]["outcome"] == "won" || lines[0]["outcome"] == "lost") << lines[0];
  }

  // The test's own folder, which holds its data and game-services folders.
  const fs::path root = fs::path(DataFolderPath()).parent_path();
  std::ostringstream warnings;
};

TEST_F(DamagedFilesStartTest, AFileThatIsNoRegularFileOrTooLargeIsSetAside) {
  const fs::path data = root / "data", services = root / "services";
  const std::string board = Settings().leaderboardId;
  const struct {
    fs::path file;
    std::size_t cap;
  } files[] = {
      {data / "prefs.json", kMaxKeptFileBytes},
      {data / "sd.save", kMaxKeptFileBytes},
      {LastGoodCopyOf(data / "sd.save"), kMaxKeptFileBytes},
      {data / "tud2.save", kMaxKeptFileBytes},
      {data / "gamesave.save", kMaxKeptFileBytes},
      {ApiManager::UserFilePath(), kMaxKeptFileBytes},
      {services / "player.json", kMaxReadBytes},
      {services / "saves" / "CGS_ZUMAI.json", kMaxReadBytes},
      {services / "leaderboards" / (board + ".json"), kMaxReadBytes},
  };
  for (const auto& f : files) {
    for (testing::Hostile kind : testing::kHostileKinds) {
      SCOPED_TRACE(f.file.string() + ", " + testing::Name(kind));
      fs::remove_all(root);
      if (f.file.filename() == "sd.save.bak") std::ofstream(root / "data" / "sd.save");
      testing::MakeHostile(f.file, kind, f.cap);
      warnings.str("");
      testing::PipeWatch watch({f.file});
      Play();
      EXPECT_EQ(watch.Released(), 0) << "the game waited for a writer";
      EXPECT_NE(warnings.str().find(f.file.string() + " " + testing::Reason(kind)),
                std::string::npos)
          << warnings.str();
    }
  }
}

TEST_F(DamagedFilesStartTest, ASavedGameMemberOfTheWrongTypeReadsAsItsDefault) {
  const char* const saves[] = {
      R"({"revision": 1, "description": 12345, "played": 5, "data": ""})",
      R"({"revision": 1, "description": "d", "played": 5, "data": 12345})",
      R"({"revision": 1, "description": "d", "played": 5, "data": null})",
      R"({"revision": 1, "description": "d", "played": "x", "data": ""})",
      R"({"revision": 1, "description": "d", "played": null, "data": ""})",
      R"({"revision": "x", "description": "d", "played": 5, "data": ""})",
      R"({"revision": 1, "description": "d", "played": 5, "data": "", "conflicts": [7, {"played": "x"}]})",
  };
  for (const char* save : saves) {
    SCOPED_TRACE(save);
    fs::remove_all(root);
    fs::create_directories(root / "services" / "saves");
    std::ofstream(root / "services" / "saves" / "CGS_ZUMAI.json") << save;
    warnings.str("");
    Play();
    EXPECT_NE(warnings.str().find("CGS_ZUMAI.json: "), std::string::npos) << warnings.str();
  }
}

}  // namespace
}  // namespace kelvo
