// The player's files on disk: their checksums, and the journal that commits a frame's writes in
// one record and brings them back after a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/nrbf/nrbf.h"
#include "platform/services/file_seal.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "platform/services/save_journal.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

Bytes NrbfFile() {
  NrbfObject record{"ScoresData"};
  record.Add("data", NrbfIntList{{1200, 0, 65}});
  return NrbfWrite(record);
}

// Flips one byte `at` bytes from the start (a negative `at` counts from the end).
Bytes Flipped(Bytes bytes, long at) {
  const std::size_t i =
      at >= 0 ? static_cast<std::size_t>(at) : bytes.size() - static_cast<std::size_t>(-at);
  bytes[i] ^= 0x01;
  return bytes;
}

TEST(FileSealTest, ADamagedFileFailsItsChecksumAndAnUnsealedOneIsTakenAsItIs) {
  const Bytes json = Text(Prefs::Encode({{"api_backup_pending", 1}, {"coins", 500}}));
  const Bytes nrbf = NrbfFile();
  const Bytes sealedJson = Seal(json);
  const Bytes sealedNrbf = Seal(nrbf);
  const std::string text(sealedJson.begin(), sealedJson.end());
  const auto key = static_cast<long>(text.find("api_backup_pending") + 4);
  struct Case {
    const char* name;
    Bytes bytes;
    SealCheck check;
    Bytes content;  // when it opens
  };
  const Case cases[] = {
      {"JSON as sealed", sealedJson, SealCheck::Verified, json},
      {"JSON, a key renamed", Flipped(sealedJson, key), SealCheck::Broken, {}},
      {"JSON, a digit of its checksum", Flipped(sealedJson, 20), SealCheck::Broken, {}},
      {"JSON of an older build", json, SealCheck::Unsealed, json},
      {"MS-NRBF as sealed", sealedNrbf, SealCheck::Verified, nrbf},
      {"MS-NRBF, a score's byte",
       Flipped(sealedNrbf, static_cast<long>(nrbf.size()) - 3),
       SealCheck::Broken,
       {}},
      {"MS-NRBF, its checksum's last byte", Flipped(sealedNrbf, -1), SealCheck::Broken, {}},
      {"MS-NRBF of an older build", nrbf, SealCheck::Unsealed, nrbf},
      {"empty", {}, SealCheck::Unsealed, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpenedSeal opened = OpenSeal(c.bytes);
    EXPECT_EQ(opened.check, c.check);
    if (c.check != SealCheck::Broken) {
      EXPECT_EQ(opened.content, c.content);
    }
  }
}

// Older builds and .NET read a sealed file as its content: the JSON member is one more key, and
// the MS-NRBF trailer lies after the end record.
TEST(FileSealTest, ReadersOfTheContentReadTheSealedFileAlike) {
  const Prefs::Values values{{"coins", 500}, {"t_zumai_animation_speed", 1.5f}};
  const Bytes sealed = Seal(Text(Prefs::Encode(values)));
  auto decoded =
      Prefs::Decode(std::string_view(reinterpret_cast<const char*>(sealed.data()), sealed.size()));
  ASSERT_TRUE(decoded) << decoded.Error();
  EXPECT_EQ(*decoded, values);
  auto graph = NrbfRead(Seal(NrbfFile()));
  ASSERT_TRUE(graph) << graph.Error();
}

class JournalTest : public ::testing::Test {
 protected:
  JournalTest() {
    dir =
        fs::path(KELVO_TEST_TMP) /
        ("journal-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~JournalTest() override {
    HoldKeptFileCommits({});
    ForgetUncheckpointedKeptFiles();
  }
  Bytes Load(const std::string& name) {
    Bytes content;
    ReadKeptFile(dir / name, [&content](std::span<const std::uint8_t> bytes) -> Result<void> {
      content.assign(bytes.begin(), bytes.end());
      return {};
    });
    return content;
  }
  fs::path dir;
};

TEST_F(JournalTest, HeldWritesAreOneRecordSyncedOnlyWhenOneOfThemAsks) {
  struct Case {
    const char* name;
    KeptCommit first, second;
    long syncs;
  };
  const Case cases[] = {
      {"both written", KeptCommit::Written, KeptCommit::Written, 0},
      {"one synced", KeptCommit::Written, KeptCommit::Synced, 1},
      {"both synced", KeptCommit::Synced, KeptCommit::Synced, 1},
  };
  ASSERT_TRUE(WriteKeptFile(dir / "a.save", Text("a0")));  // the journal exists from here on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool held = true;
    HoldKeptFileCommits([&held] { return held; });
    ASSERT_TRUE(WriteKeptFile(dir / "a.save", Text("a1"), c.first));
    ASSERT_TRUE(WriteKeptFile(dir / "b.save", Text("b1"), c.second));
    ASSERT_TRUE(WriteKeptFile(dir / "a.save", Text("a2"), KeptCommit::Written));
    EXPECT_FALSE(FileExists(dir / "b.save")) << "nothing before the commit";
    const long before = SyncCount();
    EXPECT_TRUE(CommitKeptFiles());
    EXPECT_EQ(SyncCount() - before, c.syncs);
    held = false;
    EXPECT_EQ(Load("a.save"), Text("a2"));
    EXPECT_EQ(Load("b.save"), Text("b1"));
    fs::remove(dir / "b.save");
    fs::remove(dir / "b.save.bak");
  }
}

// A long run without a checkpoint (no quit, no background) keeps its journal bounded: past the
// size the files are synced and the journal starts over.
TEST_F(JournalTest, TheJournalStaysBounded) {
  const Bytes page(8 << 10, 'x');
  for (int i = 0; i < 200; ++i) {
    Bytes content = page;
    content[0] = static_cast<std::uint8_t>(i);
    ASSERT_TRUE(WriteKeptFile(dir / "uad.save", content, KeptCommit::Written));
    ASSERT_LE(fs::file_size(JournalOf(dir)), kJournalCheckpointBytes + page.size() + 64);
  }
  EXPECT_LT(fs::file_size(JournalOf(dir)), 200 * page.size()) << "it started over";
  EXPECT_EQ(Load("uad.save")[0], 199);
}

// After a crash the files may hold what they held before a commit (their replacement never
// reached the disk): the journal's intact records are written back; a record cut short is not.
TEST_F(JournalTest, ACrashedRunsJournalIsWrittenBackIntoItsFiles) {
  ASSERT_TRUE(WriteKeptFile(dir / "sd.save", Text("old")));
  CheckpointKeptFiles();
  const Bytes old = ReadWholeFile(dir / "sd.save").Value();
  ASSERT_TRUE(WriteKeptFile(dir / "sd.save", Text("new"), KeptCommit::Written));
  ASSERT_TRUE(WriteKeptFile(dir / "prefs.json", Text("{\"format\": 1}")));
  const auto journal = ReadWholeFile(JournalOf(dir)).Value();
  ASSERT_TRUE(WriteKeptFile(dir / "sd.save", Text("newest")));
  // The crash: the last record only half written, and the files as before the commits.
  const auto full = ReadWholeFile(JournalOf(dir)).Value();
  Bytes torn = journal;
  torn.insert(torn.end(), full.begin() + static_cast<std::ptrdiff_t>(journal.size()),
              full.begin() +
                  static_cast<std::ptrdiff_t>(journal.size() + (full.size() - journal.size()) / 2));
  ASSERT_TRUE(WriteFileAtomic(JournalOf(dir), torn));
  ASSERT_TRUE(WriteFileAtomic(dir / "sd.save", old));
  ASSERT_TRUE(WriteFileAtomic(dir / "sd.save.bak", old));
  fs::remove(dir / "prefs.json");
  ForgetUncheckpointedKeptFiles();

  EXPECT_EQ(Load("sd.save"), Text("new"));
  EXPECT_EQ(OpenSeal(ReadWholeFile(dir / "sd.save.bak").Value()).content, Text("new"));
  EXPECT_EQ(Load("prefs.json"), Text("{\"format\": 1}"));
  EXPECT_EQ(fs::file_size(JournalOf(dir)), 0u) << "emptied once written back";
}

}  // namespace
}  // namespace kelvo
