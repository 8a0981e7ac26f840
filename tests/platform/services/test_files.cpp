// Whole-file reads and atomic writes, the data folder, and broken files moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/files.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

// Runs the file services on real files, in a folder that SetUp empties and names after the running
// test, so that tests do not see each other's files. Names() lists that folder, which lets a test
// prove that a write or a move left no extra file behind. The last test forks a process that
// writes without pause, kills it, and reads the file back.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(KELVO_TEST_TMP) /
          ("files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Drops a sink that a test set, since its lambda refers to that test's locals, which are gone by
  // now.
  void TearDown() override { SetLogSink({}); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // The directory iterator promises no order, so only the sorted names can be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
};

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST_F(FilesTest, WriteReplacesTheFileAndLeavesNothingElse) {
  fs::path file = dir / "sd.save";
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("old content")));
  ASSERT_TRUE(WriteFileAtomic(file, Bytes("new")));
  EXPECT_EQ(ReadWholeFile(file), Bytes("new"));
  EXPECT_EQ(Names(), std::vector<std::string>{"sd.save"});
  // The mask leaves just the nine permission bits for the comparison; the file must be readable
  // and writable for its owner alone.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FilesTest, FailuresSayWhyAndLeaveNoTemporaryFile) {
  // The parent folder does not exist, and the write must report that instead of creating it.
  auto missing = WriteFileAtomic(dir / "missing" / "sd.save", Bytes("x"));
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Error().find("missing/sd.save: No such file or directory"), std::string::npos)
      << missing.Error();

  fs::create_directory(dir / "taken");  // a folder where the file should go
  auto taken = WriteFileAtomic(dir / "taken", Bytes("x"));
  EXPECT_FALSE(taken);
  EXPECT_NE(taken.Error().find("cannot replace"), std::string::npos) << taken.Error();
  EXPECT_EQ(Names(), std::vector<std::string>{"taken"});

  ASSERT_TRUE(WriteFileAtomic(dir / "big", std::string(100, 'b')));
  // A row is a file, a read limit and a part of the expected message. The limit itself is allowed:
  // the 100 bytes of "big" fail with 99 and are read below with 100.
  for (auto [file, limit, fault] : {std::tuple{"nothing", kMaxReadBytes, "cannot open"},
                                    {"taken", kMaxReadBytes, "not a regular file"},
                                    {"big", std::size_t{99}, "larger than 99 bytes"}}) {
    auto read = ReadWholeFile(dir / file, limit);
    EXPECT_FALSE(read) << file;
    EXPECT_NE(read.Error().find(fault), std::string::npos) << read.Error();
  }
  EXPECT_EQ(ReadWholeFile(dir / "big", 100)->size(), 100u);
}

TEST_F(FilesTest, BrokenFilesAreMovedAsideKeepingOlderOnes) {
  std::vector<std::string> warnings;
  SetLogSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  fs::path file = dir / "tud2.save";
  // The same name breaks three times. The first copy gets the plain suffix, and later ones count
  // up from 1, so "third" ends in ".corrupt.2".
  for (const char* content : {"first", "second", "third"}) {
    ASSERT_TRUE(WriteFileAtomic(file, std::string_view(content)));
    ASSERT_TRUE(MoveAsideCorrupt(file, "does not decode"));
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"tud2.save.corrupt", "tud2.save.corrupt.1",
                                               "tud2.save.corrupt.2"}));
  EXPECT_EQ(ReadWholeFile(dir / "tud2.save.corrupt"), Bytes("first"));
  EXPECT_EQ(ReadWholeFile(dir / "tud2.save.corrupt.2"), Bytes("third"));
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[2].find("tud2.save.corrupt.2: does not decode"), std::string::npos)
      << warnings[2];
  EXPECT_FALSE(MoveAsideCorrupt(file, "gone"));  // nothing to move
}

TEST_F(FilesTest, DataFolder) {
  // The folder does not exist yet, so this also shows that setting it creates it, parents
  // included.
  SetDataFolder(dir / "a" / "b/");
  EXPECT_EQ(DataFolderPath(), (dir / "a" / "b").string()) << "no trailing separator";
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));

  const char* home = std::getenv("HOME");
  // Copied at once, because the later setenv may invalidate the pointer that getenv gave.
  std::string savedHome = home ? home : "";
  setenv("XDG_DATA_HOME", "/x/data/", 1);
  SetDataFolderName("kelvo");
  EXPECT_EQ(DefaultDataFolderPath(), "/x/data/kelvo");
  SetDataFolderName("");  // no name: the last one stays
  EXPECT_EQ(DefaultDataFolderPath(), "/x/data/kelvo");
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(DefaultDataFolderPath(), "/home/p/.local/share/kelvo");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", savedHome.c_str(), 1);
}

// A writer killed at any moment leaves the file whole: the old record or the new one.
TEST_F(FilesTest, KilledWriterLeavesOldOrNewContent) {
  fs::path file = dir / "sd.save";
  // The records differ in both length and values, so a cut or mixed file cannot equal either.
  ScoresData older{std::vector<std::int32_t>(60000, 111)};
  ScoresData newer{std::vector<std::int32_t>(90000, 222)};
  const auto olderBytes = older.Encode(), newerBytes = newer.Encode();
  ASSERT_TRUE(WriteFileAtomic(file, olderBytes));
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must never return into the test framework it inherited. It loops until killed,
      // or leaves through _exit, which skips the parent's exit handlers.
      for (int i = 0;; ++i) {
        if (!WriteFileAtomic(file, i % 2 ? olderBytes : newerBytes)) _exit(3);
      }
    }
    // Waits 0 to 14999 microseconds, so that the kill lands at varying points of the writer's
    // work.
    usleep(static_cast<useconds_t>(random() % 15000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that left with code 3 after a failed write was not ended by a signal, so it fails
    // here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    auto bytes = ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    auto loaded = ScoresData::Decode(*bytes);
    ASSERT_TRUE(loaded) << "round " << round << ": " << loaded.Error();
    EXPECT_TRUE(loaded.Value() == older || loaded.Value() == newer) << "round " << round;
  }
}

}  // namespace
}  // namespace kelvo
