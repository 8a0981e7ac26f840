// Every test process gets its own empty data folder, so no test reads or writes the
// player's real progress and parallel test processes never share files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/prefs.h"

namespace kelvo {
namespace {

class PrivateDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::filesystem::path(KELVO_TEST_TMP) / ("data-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SetDataFolder(folder_);
    Prefs::ResetInstance();
  }
  void TearDown() override {
    Prefs::ResetInstance();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

 private:
  std::filesystem::path folder_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PrivateDataFolder);

}  // namespace
}  // namespace kelvo
