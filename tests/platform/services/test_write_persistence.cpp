// A host whose files reach lasting storage after the write (the browser's IndexedDB): the
// write tells it, and a save counts as saved only once the host says the copy is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/save_health.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

class WritePersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: ctest runs this suite's tests side by side.
    dir = fs::path(KELVO_TEST_TMP) / "write-persistence" /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    SaveHealth::Instance().Reset();
  }
  void TearDown() override {
    SetWritePersistence({});
    SetWriteFault({});
    SaveHealth::Instance().Reset();
  }
  // A failed save first, so that the notice is up and a recorded success shows.
  void FailOnce(const fs::path& file) {
    SetWriteFault([](const fs::path&) { return ENOSPC; });
    EXPECT_FALSE(WriteKeptFile(file, "lost"));
    SetWriteFault({});
    ASSERT_TRUE(SaveHealth::Instance().Failing());
  }

  fs::path dir;
};

TEST_F(WritePersistenceTest, AGoodSaveClearsTheNoticeOnlyOnceTheHostHasKeptIt) {
  const fs::path file = dir / "sd.save";
  FailOnce(file);
  std::vector<fs::path> told;
  SetWritePersistence([&](const fs::path& written) { told.push_back(written); });
  // Written, but not yet reported saved: the failure stands until the host has the copy.
  WriteKeptFile(file, "saved");
  EXPECT_TRUE(SaveHealth::Instance().Failing()) << "reported saved before it was kept";
  EXPECT_FALSE(WriteKeptFile(file, "saved again"));
  // The host was told of the file and of its last good copy.
  auto toldOf = [&](const fs::path& f) {
    return std::find(told.begin(), told.end(), f) != told.end();
  };
  EXPECT_TRUE(toldOf(file));
  EXPECT_TRUE(toldOf(LastGoodCopyOf(file)));
  for (const fs::path& f : told) SaveHealth::Instance().Record(f, 0);
  EXPECT_FALSE(SaveHealth::Instance().Failing());
}

TEST_F(WritePersistenceTest, WithoutSuchAHostAGoodSaveCountsAtOnce) {
  const fs::path file = dir / "sd.save";
  FailOnce(file);
  EXPECT_TRUE(WriteKeptFile(file, "saved"));
  EXPECT_FALSE(SaveHealth::Instance().Failing());
}

TEST_F(WritePersistenceTest, AFailedWriteIsRecordedAtOnceAndTheHostIsNotTold) {
  std::vector<fs::path> told;
  SetWritePersistence([&](const fs::path& written) { told.push_back(written); });
  SetWriteFault([](const fs::path&) { return ENOSPC; });
  EXPECT_FALSE(WriteKeptFile(dir / "sd.save", "lost"));
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(SaveHealth::Instance().Cause(), ENOSPC);
}

}  // namespace
}  // namespace kelvo
