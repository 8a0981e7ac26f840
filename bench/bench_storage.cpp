// The start-up load of stored settings and progress: 200 levels, every save file present and a
// full preference store, read from disk each time (the store included). Target: under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/nrbf/nrbf.h"
#include "platform/services/files.h"
#include "platform/services/log.h"
#include "platform/services/prefs.h"
#include "state/game_manager.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

constexpr int kLevels = 200;
constexpr int kIcons = 210;

void PrepareFolder(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  SetDataFolder(dir);
  Prefs::ResetInstance();
  Prefs& prefs = Prefs::Instance();
  prefs.SetInt("current_level", 151);
  prefs.SetInt("coins", 4321);
  prefs.SetInt("sound", 1);
  prefs.SetInt("music", 0);
  prefs.SetInt("ui_color", 3);
  prefs.SetInt("t_zumai_difficulty_level", 2);
  prefs.SetFloat("t_zumai_animation_speed", 0.6f);
  prefs.SetFloat("t_zumai_tile_scale_size", 0.35f);
  prefs.SetInt("t_zumai_games_played", 2);
  prefs.SetInt("t_zumai_game_no_ads", 0);
  prefs.SetInt("t_zumai_ad_consent", 1);
  prefs.SetInt("t_zumai_firstTime", 0);
  prefs.SetInt("t_zumai_image_group_selected", 1);
  prefs.SetInt("gpgs_save", 1);
  prefs.Save();

  ScoresData scores;
  for (int i = 0; i < kLevels; ++i) scores.data.push_back(i < 150 ? 400 + (i * 37) % 1100 : 0);
  TileUnlockData icons;
  for (int i = 0; i < kIcons; ++i) icons.data.push_back(i < 107 || i % 3 == 0);
  NrbfObject legacy{"Save"};
  for (const char* list : {"stars", "time", "undo", "hint", "shuffle"})
    legacy.Add(list, NrbfIntList{std::vector<std::int32_t>(kLevels, 1)});
  const std::string folder = DataFolderPath();
  for (const auto& [name, bytes] : {std::pair{"/sd.save", scores.Encode()},
                                    {"/tud2.save", icons.Encode()},
                                    {"/gamesave.save", NrbfWrite(legacy)}}) {
    if (auto written = WriteFileAtomic(folder + name, bytes); !written)
      throw std::runtime_error(written.Error());
  }
}

void LoadGameData(benchmark::State& state) {
  SetLogSink([](LogLevel, std::string_view) {});
  const auto dir = std::filesystem::temp_directory_path() / "kelvo-bench-storage";
  PrepareFolder(dir);
  auto engine = std::make_unique<Engine>();
  std::vector<SceneInfo> list{
      {"Menu", [](Engine& e) { e.CreateObject("GM").AddComponent<GameManager>(); }}};
  for (int i = 0; i < kLevels; ++i) list.push_back({"Level", nullptr});
  list.push_back({"UI", nullptr});
  engine->SetSceneList(std::move(list));
  engine->LoadScene(0);
  engine->ApplyPendingLoads();
  GameManager& gm = *GameManager::Instance;
  if (gm.scores.size() != kLevels || gm.currentLevel != 151 || !gm.imagePack[1]) {
    state.SkipWithError("the prepared folder did not load");
  }
  for (auto _ : state) {
    Prefs::ResetInstance();  // a start reads the store from disk too
    gm.LoadGameData();
    benchmark::DoNotOptimize(gm.totalScore);
  }
  engine.reset();
  Prefs::ResetInstance();
  std::filesystem::remove_all(dir);
  SetLogSink({});
}
BENCHMARK(LoadGameData)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
