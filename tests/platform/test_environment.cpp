// Every test starts from nothing the previous one left: its own empty data folder (so no test
// touches the player's real progress and parallel processes never share files) and no
// installed panel templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui_template.h"

namespace kelvo {
namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    Clean();
    folder_ = std::filesystem::path(KELVO_TEST_TMP) /
              ("data-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    std::filesystem::create_directories(folder_);
    SetDataFolder(folder_);
    Prefs::ResetInstance();
    UiTemplateLibrary::current = nullptr;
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
  void SetUp() override { ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Installer);

}  // namespace
}  // namespace kelvo
