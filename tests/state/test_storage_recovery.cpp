// What a start makes of damaged or doubtful storage: a bad value costs only its key, a damaged
// file gives way to its last good copy, lost preferences still leave the levels won, and what an
// interrupted save left behind is cleared away.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "platform/services/file_seal.h"
#include "platform/services/kept_file.h"
#include "platform/services/save_health.h"
#include "storage_fixture.h"

namespace kelvo {
namespace {

using namespace kelvo::testing;

TEST_F(StorageTest, AValueOfTheWrongKindCostsOnlyItsOwnKey) {
  ASSERT_TRUE(WriteFileAtomic(dir / "prefs.json", std::string_view(R"({"format": 1,
      "ints": {"coins": "lots", "current_level": 5, "t_zumai_ad_consent": 1, "ui_color": 2}})")));
  Put("sd.save", ScoresData{{900, 800, 700, 600}}.Encode());
  GameManager& gm = Start(5);
  EXPECT_EQ(ProgressOf(gm).coins, 500);
  EXPECT_EQ(ProgressOf(gm).currentLevel, 5);
  EXPECT_TRUE(SettingsOf(gm).adConsent) << "consent is not asked for again";
  EXPECT_EQ(SettingsOf(gm).uiColor, UIColor::Green);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("coins"), std::string::npos) << warnings[0];
  EXPECT_TRUE(FileExists(dir / "prefs.json")) << "the file is not taken as broken";
}

// Each save file, saved once by the game and damaged afterwards, loads from its last good copy.
TEST_F(StorageTest, ADamagedFileGivesWayToItsLastGoodCopy) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(GameManager&)> save;
    std::function<bool(GameManager&)> restored;
  };
  const Case cases[] = {
      {"prefs.json", "prefs.json",
       [](GameManager& g) {
         ProgressOf(g).currentLevel = 4;
         ProgressOf(g).SaveProgressPrefsData();
       },
       [](GameManager& g) { return ProgressOf(g).currentLevel == 4; }},
      {"sd.save", "sd.save",
       [](GameManager& g) {
         ProgressOf(g).scores = {1400, 900, 0, 0, 0};
         ProgressOf(g).SaveScoreData();
       },
       [](GameManager& g) {
         return ProgressOf(g).scores[0] == 1400 && ProgressOf(g).totalScore == 2300;
       }},
      {"tud2.save", "tud2.save",
       [](GameManager& g) {
         ProgressOf(g).iconsUnlocked = Icons({{0, 106}});
         ProgressOf(g).SaveUnlockedIcons();
       },
       [](GameManager& g) { return ProgressOf(g).packsUnlocked[1]; }},
      {"uad.save", "uad.save",
       [](GameManager& g) {
         ApiManager& api = *g.engine().Service<ApiManager>();
         api.user.id = 77;
         api.SaveUser();
       },
       [](GameManager& g) { return g.engine().Service<ApiManager>()->user.id == 77; }},
  };
  struct Damage {
    const char* name;
    Bytes bytes;
  };
  const Damage damages[] = {
      {"garbage", Text("not a save file")},
      {"empty", {}},
      {"larger than any real file", Bytes(kMaxKeptFileBytes + 1, 0)},
  };
  for (const Case& c : cases) {
    for (const Damage& d : damages) {
      SCOPED_TRACE(std::string(c.name) + ", " + d.name);
      Clear();
      c.save(Start());
      ASSERT_TRUE(FileExists(dir / (c.file + ".bak")));
      Put(c.file, d.bytes);
      GameManager& again = Start();
      EXPECT_TRUE(c.restored(again));
      EXPECT_EQ(Read(c.file + ".corrupt"), d.bytes) << "the damaged file is kept aside";
      // The next start reads the same again, whatever the game saved in between.
      EXPECT_TRUE(c.restored(Start()));
    }
  }
}

TEST_F(StorageTest, LostPreferencesLeaveThePlayerAfterTheHighestLevelWithAScore) {
  struct Case {
    const char* name;
    std::optional<Bytes> prefs;
    std::vector<int> scores;
    int level;
  };
  const Bytes level2 = Text(Prefs::Encode({{"current_level", 2}}));
  const Case cases[] = {
      {"no preferences", std::nullopt, {1200, 0, 800, 0, 0}, 4},
      {"preferences broken, no copy", Text("{"), {1200, 0, 800, 0, 0}, 4},
      {"every level", std::nullopt, {300, 300, 300, 300, 300}, 6},
      {"no scores", std::nullopt, {0, 0, 0, 0, 0}, 1},
      {"a stored level counts", level2, {1200, 0, 800, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    Clear();
    if (c.prefs) Put("prefs.json", *c.prefs);
    Put("sd.save", ScoresData{c.scores}.Encode());
    EXPECT_EQ(ProgressOf(Start(5)).currentLevel, c.level) << c.name;
  }
}

TEST_F(StorageTest, WhatAnInterruptedSaveLeftIsRemovedAtTheNextStart) {
  const char* ours[] = {".prefs.json.tmp-a1B2c3", ".sd.save.tmp-000000", ".tud2.save.tmp-zZzZzZ",
                        ".sd.save.bak.tmp-xYz123", ".uad.save.tmp-Qw3rTy"};
  const char* theirs[] = {".other.tmp-abcdef", "notes.txt", ".sd.save.tmp-toolong1",
                          "sd.save.tmp-abcdef"};
  for (const char* name : ours) Put(name, Text("half"));
  for (const char* name : theirs) Put(name, Text("keep"));
  Start();
  std::set<std::string> kept(std::begin(theirs), std::end(theirs));
  EXPECT_EQ(Files(), kept);
}

TEST_F(StorageTest, ScoresOutsideWhatAPlayCanScoreAreHeldToThatRange) {
  Put("sd.save", ScoresData{{INT_MAX, -5, 1500, 1501, INT_MIN, 7, -1}}.Encode());
  GameManager& gm = Start(5);
  EXPECT_EQ(ProgressOf(gm).scores, (std::vector<int>{1500, 0, 1500, 1500, 0}));
  EXPECT_EQ(ProgressOf(gm).totalScore, 4500);
  ProgressOf(gm).SaveScoreData();
  EXPECT_EQ(StoredScores(), (std::vector<int>{1500, 0, 1500, 1500, 0, 7, 0}))
      << "the levels of a larger build are held too";
}

// A damage that still decodes (one byte of a score, one letter of a key) fails the file's
// checksum: the file is moved aside, the last good copy is read and stays as it was, and the
// player is told once. A file an older build wrote has no checksum and is read as before.
TEST_F(StorageTest, AFileThatStillDecodesButFailsItsChecksumGivesWayToItsCopy) {
  struct Case {
    const char* name;
    std::string file;
    std::function<void(GameManager&)> save;
    std::function<Bytes(Bytes)> damage;
    std::function<bool(GameManager&)> good;
  };
  const auto replace = [](Bytes bytes, std::string_view from, std::string_view to) {
    auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end(),
                          [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
    EXPECT_NE(at, bytes.end());
    if (at != bytes.end()) std::copy(to.begin(), to.end(), at);
    return bytes;
  };
  const Case cases[] = {
      {"sd.save, an unplayed level's score made 65536", "sd.save",
       [](GameManager& g) {
         ProgressOf(g).scores = {1400, 900, 0, 0, 0};
         ProgressOf(g).SaveScoreData();
       },
       [&replace](Bytes b) {
         return replace(b, std::string_view("\x78\x05\0\0\x84\x03\0\0\0\0\0", 11),
                        std::string_view("\x78\x05\0\0\x84\x03\0\0\0\0\x01", 11));
       },
       [](GameManager& g) {
         return ProgressOf(g).scores[2] == 0 && ProgressOf(g).totalScore == 2300;
       }},
      {"prefs.json, a key renamed", "prefs.json",
       [](GameManager&) {
         Prefs::Instance().SetInt(ApiManager::_backupPending, 1);
         Prefs::Instance().Save();
       },
       [&replace](Bytes b) { return replace(b, "api_backup_pending", "api_rackup_pending"); },
       [](GameManager& g) { return g.engine().Service<ApiManager>()->backupPending; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    c.save(Start());
    Start();  // a later start keeps what verified
    const Bytes good = Read(c.file);
    ASSERT_EQ(Read(c.file + ".bak"), good);
    const Bytes damaged = c.damage(good);
    Put(c.file, damaged);
    SaveHealth::Instance().Reset();
    EXPECT_TRUE(c.good(Start()));
    EXPECT_EQ(Read(c.file + ".corrupt"), damaged);
    EXPECT_EQ(Read(c.file + ".bak"), good) << "the copy is not replaced by the damaged file";
    EXPECT_EQ(SaveHealth::Instance().Recoveries(), 1u);
    EXPECT_FALSE(SaveHealth::Instance().LastRecoveryReset());

    // The same damage in a file without checksum, as an older build wrote it, is read as it is.
    Clear();
    const Bytes unsealed = c.damage(OpenSeal(good).content);
    Put(c.file, unsealed);
    EXPECT_FALSE(c.good(Start()));
    EXPECT_FALSE(FileExists(dir / (c.file + ".corrupt")));
    EXPECT_EQ(OpenSeal(Read(c.file + ".bak")).check, SealCheck::Verified)
        << "copied with a checksum";
  }
}

}  // namespace
}  // namespace kelvo
