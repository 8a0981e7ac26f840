// Every test starts from nothing the previous one left: its own empty data folder (so no test
// touches the player's real progress and parallel processes never share files) and no
// installed panel templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/services/files.h"
#include "platform/services/game_services_local.h"
#include "platform/services/kept_file.h"
#include "platform/services/notifications.h"
#include "platform/services/prefs.h"
#include "platform/services/save_health.h"
#include "platform/ui/ui_template.h"
#include "state/build_settings.h"
#include "state/game_shapes.h"

namespace kelvo {
namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Clean();
    // The game-services folder lies beside the data folder: both live in one folder of the
    // test's own.
    folder_ = std::filesystem::path(KELVO_TEST_TMP) /
              ("run-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);  // a process of an earlier run had this number
    std::filesystem::create_directories(folder_ / "data");
    SetDataFolder(folder_ / "data");
    LocalGameServices::SetFolder(folder_ / "services");
    // Nothing a unit test sends may reach a server someone runs on this machine.
    BuildSettings& settings = MutableSettings();
    settings.apiBaseUrl = "https://127.0.0.1:1";
    settings.caFile.clear();
    settings.gameServicesFolder.clear();
    Prefs::ResetInstance();
    SaveHealth::Instance().Reset();
    SetWriteFault({});
    HoldKeptFileCommits({});
    ForgetUncheckpointedKeptFiles();
    UiTemplateLibrary::current = nullptr;
    InstallNotificationBackend(nullptr);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    Prefs::ResetInstance();
    UiTemplateLibrary::current = nullptr;
    Clean();
  }

 private:
  void Clean() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  std::filesystem::path folder_;
  int count_ = 0;
};

class Installer : public ::testing::Environment {
 public:
  void SetUp() override {
    RegisterGameShapes();  // as the game does at start-up: templates name them
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Installer);

}  // namespace
}  // namespace kelvo
