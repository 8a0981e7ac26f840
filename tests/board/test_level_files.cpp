// Level files: what the loader refuses, and that every shipped scene builds.
#include <gtest/gtest.h>

#include "app/scenes.h"
#include "board/level_file.h"
#include "board/level_script.h"
#include "state/game_config.h"
#include "state/game_manager.h"

namespace kelvo {
namespace {

const char* kGood = R"({"format": 1, "name": "t", "similarTiles": 2, "toCheckNextLayer": false,
  "numberOfTiles": "Nine9", "slots": 7, "layers": [{"layer": 0, "tiles": [[0,0],[2,0],[4,0]]}]})";

std::string With(const std::string& from, const std::string& to) {
  std::string s = kGood;
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}

TEST(LevelFileTest, RefusesMalformedLevelsNamingTheFault) {
  struct Case {
    std::string text, fault;
  };
  const Case cases[] = {
      {"{ not json", "not valid JSON"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4,0],[6,0]]"), "multiple of 3"},
      {With("[[0,0],[2,0],[4,0]]", "[]"), "has 0 tiles"},
      {With("\"layer\": 0", "\"layer\": 31"), "outside 0 to 30"},
      {With("\"layer\": 0", "\"layer\": -1"), "outside 0 to 30"},
      {With("\"similarTiles\": 2,", ""), "missing field \"similarTiles\""},
      {With("\"toCheckNextLayer\": false,", ""), "missing field \"toCheckNextLayer\""},
      {With("\"format\": 1", "\"format\": 2"), "format 2"},
      {With("\"Nine9\"", "\"Twelve\""), "numberOfTiles"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[1,0],[4,0]]"), "overlap"},
      {With("[[0,0],[2,0],[4,0]]", "[[0,0],[2,0],[4]]"), "[col, row]"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseLevel(c.text, "level_99.json", error)) << c.fault;
    EXPECT_NE(error.find("level_99.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
  }
  std::string error;
  auto good = ParseLevel(kGood, "good.json", error);
  ASSERT_TRUE(good) << error;
  EXPECT_EQ(good->tiles.size(), 3u);
}

TEST(LevelFileTest, EveryShippedLevelLoadsAndEverySceneBuilds) {
  const auto files = ListLevelFiles(Config().dataDir);
  ASSERT_GE(files.size(), 10u);
  for (const auto& f : files) {
    std::string error;
    EXPECT_TRUE(LoadLevelFile(f, error)) << error;
  }
  std::vector<std::string> errors;
  Engine engine;
  engine.SetSceneList(BuildSceneList(Config().dataDir, &errors));
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(engine.sceneCount(), static_cast<int>(files.size()) + 2);
  for (int s = 0; s < engine.sceneCount() - 1; ++s) {
    SCOPED_TRACE("scene " + std::to_string(s));
    engine.LoadScene(s);
    engine.ApplyPendingLoads();
    engine.StepSeconds(0.1f);
    if (s == 0) continue;
    ASSERT_NE(LevelScript::Instance, nullptr);
    EXPECT_EQ(LevelScript::Instance->currentLevel, s);
    EXPECT_TRUE(engine.IsSceneLoaded("UI"));
    int free = 0;
    for (auto& u : LevelScript::Instance->tileUnits) free += u.tileState == TileState::Active;
    EXPECT_GT(free, 0) << "a level must start with something to tap";
  }
  ASSERT_NE(GameManager::Instance, nullptr);
  EXPECT_EQ(GameManager::Instance->totalLevels, static_cast<int>(files.size()));
}

}  // namespace
}  // namespace kelvo
