// A save that fails is told on screen, in words that say why, until a save works again; what
// is on disk stays as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/game_app.h"
#include "app/scenes.h"
#include "bot.h"
#include "platform/core/engine.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "platform/services/save_health.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/save_notice.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public ::testing::Test {
 protected:
  SaveNoticeTest() {
    dir = DataFolderPath();
    std::vector<SceneInfo> list{{"Menu", BuildStartScene}, {"Level", nullptr}, {"UI", nullptr}};
    engine.SetSceneList(std::move(list));
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    engine.Step();
  }
  bool Shown() {
    engine.Step();
    const SaveNotice* notice = engine.Service<SaveNotice>();
    return notice && notice->strip->activeInHierarchy();
  }
  std::string Shows() { return Shown() ? engine.Service<SaveNotice>()->text->text : ""; }
  GameEvents& hub() { return *engine.Service<GameEvents>(); }
  PlayerSettings& settings() { return *engine.Service<PlayerSettings>(); }
  Progress& progress() { return *engine.Service<Progress>(); }

  fs::path dir;
  Engine engine;
};

TEST_F(SaveNoticeTest, AFailedSaveIsShownWithItsCauseUntilASaveWorks) {
  struct Case {
    int errorNumber;
    const char* message;
  };
  const Case cases[] = {
      {ENOSPC, "Progress can't be saved: disk full"},
      {EDQUOT, "Progress can't be saved: disk full"},
      {EROFS, "Progress can't be saved: folder is read-only"},
      {EACCES, "Progress can't be saved: no permission to write"},
      {ENOTDIR, "Progress can't be saved: data folder is a file"},
      {EIO, "Progress can't be saved: disk error"},
      {EMFILE, "Progress can't be saved: write error"},
  };
  progress().AddCoins(1);
  ASSERT_FALSE(Shown());
  for (const Case& c : cases) {
    const auto before = ReadWholeFile(dir / "prefs.json");
    SetWriteFault([&c](const fs::path&) { return c.errorNumber; });
    progress().AddCoins(5);
    EXPECT_EQ(Shows(), c.message);
    EXPECT_EQ(ReadWholeFile(dir / "prefs.json"), before) << "nothing on disk is harmed";
    progress().currentLevel = 1;
    EXPECT_EQ(Shows(), c.message) << "it stays while nothing else is saved";
    SetWriteFault({});
    progress().AddCoins(5);
    EXPECT_FALSE(Shown()) << c.message;
  }
}

// A notice for one file stays until that file saves, whatever saves in between.
TEST_F(SaveNoticeTest, ItStaysUntilTheFileThatFailedSaves) {
  SetWriteFault([](const fs::path& f) { return f.filename() == "sd.save" ? ENOSPC : 0; });
  progress().SaveScoreData();
  progress().AddCoins(1);
  EXPECT_TRUE(Shown()) << "prefs.json saved, sd.save did not";
  SetWriteFault({});
  progress().SaveScoreData();
  EXPECT_FALSE(Shown());
}

TEST_F(SaveNoticeTest, ItIsMadeOnceAndStaysThroughSceneLoads) {
  SaveNotice* notice = engine.Service<SaveNotice>();
  ASSERT_NE(notice, nullptr);
  SetWriteFault([](const fs::path&) { return ENOSPC; });
  progress().AddCoins(1);
  for (int scene : {1, 0, 1}) {
    engine.LoadScene(scene);
    engine.ApplyPendingLoads();
    EXPECT_EQ(engine.Service<SaveNotice>(), notice) << scene;
    EXPECT_TRUE(Shown()) << scene;
  }
  SetWriteFault({});
}

// A data folder whose parent is a file: as root a read-only folder still takes writes, but no
// one can write under a file.
TEST_F(SaveNoticeTest, ADataFolderUnderAFileFailsVisibly) {
  const fs::path file = dir / "a-file";
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("x")));
  SetDataFolder(file / "data");
  Prefs::Instance().Reload();
  progress().AddCoins(1);
  EXPECT_EQ(Shows(), "Progress can't be saved: data folder is a file");
  SetDataFolder(dir);
}

// The bot plays on a data folder under a file: after a bought shuffle the frame shows the
// notice above the bottom bar.
TEST(SaveNoticeScreenTest, TheNoticeIsOnTheScreenAfterAFailedSave) {
  const fs::path file = DataFolderPath() + "/a-file";
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("x")));
  BotOptions o;
  o.dataDir = (file / "data").string();
  o.script = "wait:0.5,tap:0,shuffle,wait:0.5";
  std::ostringstream out;
  Bot bot(o, out);
  ASSERT_EQ(bot.Run(), 0) << out.str();
  auto* host = dynamic_cast<HeadlessHost*>(&bot.app().host());
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->Draw(bot.app().engine()));
  const SaveNotice* notice = bot.app().engine().Service<SaveNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text->text, "Progress can't be saved: data folder is a file");
  UiPlacement place;
  ASSERT_TRUE(PlaceUi(*notice->strip, place));
  const Rect r = place.ScreenRect();
  EXPECT_GT(r.min.y, bot.app().engine().screenHeight() * 0.75f) << "near the foot of the screen";
  // The strip's dark red, left of its text.
  const std::uint32_t px =
      host->PixelAt(static_cast<int>(r.min.x + 30), static_cast<int>((r.min.y + r.max.y) / 2));
  const int red = px >> 16 & 0xff, green = px >> 8 & 0xff, blue = px & 0xff;
  EXPECT_LT(red, 110) << std::hex << px;
  EXPECT_GT(red, green + 20) << std::hex << px;
  EXPECT_GT(red, blue + 20) << std::hex << px;
}

}  // namespace
}  // namespace kelvo

namespace kelvo {
namespace {

// A file found damaged at the start is told once, for a few seconds: restored from its copy,
// or started afresh when there was no good copy.
TEST(SaveNoticeRecoveryTest, ADamagedFileIsToldOnceAtTheStart) {
  struct Case {
    const char* name;
    bool copy;
    const char* message;
  };
  const Case cases[] = {
      {"with a good copy", true, SaveNotice::kRestored},
      {"without one", false, SaveNotice::kReset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = DataFolderPath();
    ASSERT_TRUE(WriteKeptFile(dir / "prefs.json", Prefs::Encode({{"coins", 900}})));
    if (!c.copy) fs::remove(dir / "prefs.json.bak");
    ASSERT_TRUE(WriteFileAtomic(dir / "prefs.json", std::string_view("{\"format\": 2}")));
    Prefs::ResetInstance();
    SaveHealth::Instance().Reset();
    {
      Engine engine;
      engine.SetSceneList({{"Menu", BuildStartScene}, {"Level", nullptr}, {"UI", nullptr}});
      engine.LoadScene(0);
      engine.ApplyPendingLoads();
      engine.Step();
      ASSERT_NE(engine.Service<SaveNotice>(), nullptr);
      EXPECT_TRUE(engine.Service<SaveNotice>()->strip->activeInHierarchy());
      EXPECT_EQ(engine.Service<SaveNotice>()->text->text, c.message);
      engine.StepSeconds(SaveNotice::kRecoveryShownSeconds + 0.5f);
      EXPECT_FALSE(engine.Service<SaveNotice>()->strip->activeInHierarchy());
      engine.LoadScene(0);
      engine.StepSeconds(1);
      EXPECT_FALSE(engine.Service<SaveNotice>()->strip->activeInHierarchy()) << "said once";
    }
    fs::remove(dir / "prefs.json.corrupt");
  }
}

}  // namespace
}  // namespace kelvo
