/*
 * Gives each storage test an empty folder on disk and a way to start the game on whatever files
 * are in it. A test first puts files there with StorePrefs() or Put(), then calls Start(), and
 * afterwards reads the files back or looks at the warnings logged. Calling Start() again drops the
 * engine and the loaded prefs, so the second game knows only what the first one wrote. The data
 * folder, the prefs instance and the log sink are shared by the process, so the constructor sets
 * them up for the test and the destructor lets go of the sink and the prefs.
 */
#pragma once
// A data folder of each test's own, and a game started on what it holds, as after the app was
// closed: the fixture of the storage tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/managers.h"
#include "online/api_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nrbf/nrbf.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "state/game_manager.h"
#include "state/parts.h"
#include "state/save_records.h"

namespace kelvo::testing {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes Text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Encodes a save object with its five integer lists. Lists left out are written as empty ones, so
// the record has all five fields in any case.
inline Bytes LegacySave(std::vector<int> stars, std::vector<int> time, std::vector<int> undo = {},
                        std::vector<int> hint = {}, std::vector<int> shuffle = {}) {
  NrbfObject save{"Save"};
  save.Add("stars", NrbfIntList{stars})
      .Add("time", NrbfIntList{time})
      .Add("undo", NrbfIntList{undo})
      .Add("hint", NrbfIntList{hint})
      .Add("shuffle", NrbfIntList{shuffle});
  return NrbfWrite(save);
}

// Icons unlocked in the inclusive ranges given, locked elsewhere.
inline std::vector<bool> Icons(std::initializer_list<std::pair<int, int>> ranges, int count = 210) {
  // Icons({{0, 2}}) gives 210 entries of which 0, 1 and 2 are true. A range has to end below
  // `count`, since the indexing is unchecked.
  std::vector<bool> icons(static_cast<std::size_t>(count), false);
  for (auto [first, last] : ranges)
    for (int i = first; i <= last; ++i) icons[static_cast<std::size_t>(i)] = true;
  return icons;
}

class StorageTest : public ::testing::Test {
 protected:
  StorageTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together make the folder, so tests do not see each other's files.
    dir = fs::path(KELVO_TEST_TMP) / "storage" /
          (std::string(info->test_suite_name()) + "." + info->name());
    Clear();
    // The folder is set before the prefs are reset, so the next instance finds this test's files.
    SetDataFolder(dir);
    Prefs::ResetInstance();
    // The sink writes into this object, which is why the destructor has to replace it.
    SetLogSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
  }
  ~StorageTest() override {
    engine.reset();
    SetLogSink({});
    Prefs::ResetInstance();
  }

  void Clear() {
    std::error_code ec;
    // The error code keeps a failed removal, as of a folder not there yet, from throwing.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    warnings.clear();
  }

  // A fresh start: the store is read again from disk, as after the app was closed.
  GameManager& Start(int levels = 5) {
    // The old game goes before the prefs are reset, so it cannot bring the old instance back into
    // use.
    engine.reset();
    Prefs::ResetInstance();
    engine = std::make_unique<Engine>();
    GameManager* gm = nullptr;
    // Scene 0 is the menu, then come the levels, and the UI is last: with 5 levels it has index 6.
    // The builder writes to the local gm, which is read after ApplyPendingLoads() has built the
    // scene.
    std::vector<SceneInfo> list{{"Menu", [&gm](Engine& e) {
                                   gm = &e.CreateObject("GM").AddComponent<GameManager>();
                                   AddManager<ApiManager>(e, "ApiManager");
                                 }}};
    for (int i = 0; i < levels; ++i) list.push_back({"Level", nullptr});
    list.push_back({"UI", nullptr});
    engine->SetSceneList(std::move(list));
    engine->LoadScene(0);
    engine->ApplyPendingLoads();
    return *gm;
  }

  void StorePrefs(const Prefs::Values& values) {
    // An ASSERT leaves just this helper: the test is marked as failed but goes on.
    ASSERT_TRUE(WriteFileAtomic(dir / "prefs.json", Prefs::Encode(values)));
  }
  Prefs::Values StoredPrefs() {
    auto prefs = Prefs::ReadFrom(dir / "prefs.json");
    EXPECT_TRUE(prefs) << prefs.Error();
    return prefs ? prefs->All() : Prefs::Values{};
  }
  void Put(const std::string& file, const Bytes& bytes) {
    ASSERT_TRUE(WriteFileAtomic(dir / file, bytes));
  }
  // A file that cannot be read comes back as no bytes, the same as an empty one.
  Bytes Read(const std::string& file) { return ReadWholeFile(dir / file).ValueOr(Bytes{}); }
  std::vector<int> StoredScores() {
    auto record = ScoresData::Decode(Read("sd.save"));
    EXPECT_TRUE(record) << record.Error();
    return record ? std::vector<int>(record.Value().data.begin(), record.Value().data.end())
                  : std::vector<int>{};
  }
  std::set<std::string> Files() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.insert(entry.path().filename().string());
    return names;
  }

  fs::path dir;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> warnings;
};

}  // namespace kelvo::testing
