// The start-up load of stored settings and progress: 200 levels, every save file present and a
// full preference store, read from disk each time (the store included). Target: under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nrbf/nrbf.h"
#include "platform/services/files.h"
#include "platform/services/kept_file.h"
#include "platform/services/prefs.h"
#include "state/game_events.h"
#include "state/game_manager.h"
#include "state/progress.h"
#include "state/save_records.h"

namespace kelvo {
namespace {

// The scores, the five legacy lists and the "Level" scene entries are all sized by this count, and
// the check in LoadGameData compares the loaded scores with it.
constexpr int kLevels = 200;
constexpr int kIcons = 210;

// Deletes everything under dir first, so pass only a scratch folder. The data folder is set before
// the store is reset, so the instance created next belongs to the new folder. Throws if a save
// file cannot be written.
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
  // The values must reach the disk here, because every timed pass drops this instance and reads
  // the store again.
  prefs.Save();

  ScoresData scores;
  // The first 150 levels get scores from 400 to 1499 and the last 50 get 0, in step with
  // current_level 151. Level index 30, for example, gives 1110 % 1100 = 10, so 410.
  for (int i = 0; i < kLevels; ++i) scores.data.push_back(i < 150 ? 400 + (i * 37) % 1100 : 0);
  TileUnlockData icons;
  // Icons 0 to 106 are all unlocked, then every third one: 107 stays locked, 108 is open. That
  // makes 107 + 34 = 141 of 210.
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

// The benchmark library may call this several times, for its trial runs and the repetitions, so
// each call builds its folder anew and removes it at the end.
void LoadGameData(benchmark::State& state) {
  SetLogSink([](LogLevel, std::string_view) {});
  const auto dir = std::filesystem::temp_directory_path() / "kelvo-bench-storage";
  PrepareFolder(dir);
  auto engine = std::make_unique<Engine>();
  GameManager* gm = nullptr;
  std::vector<SceneInfo> list{
      {"Menu", [&gm](Engine& e) { gm = &e.CreateObject("GM").AddComponent<GameManager>(); }}};
  for (int i = 0; i < kLevels; ++i) list.push_back({"Level", nullptr});
  list.push_back({"UI", nullptr});
  engine->SetSceneList(std::move(list));
  engine->LoadScene(0);
  engine->ApplyPendingLoads();
  const Progress& progress = *engine->Service<Progress>();
  // Guards against timing a load of defaults. After SkipWithError the timed loop does not run its
  // body, but the clean-up below still does.
  if (progress.scores.size() != kLevels || progress.currentLevel != 151 ||
      !progress.packsUnlocked[1]) {
    state.SkipWithError("the prepared folder did not load");
  }
  for (auto _ : state) {
    Prefs::ResetInstance();  // a start reads the store from disk too
    gm->InitializeGame();
    benchmark::DoNotOptimize(progress.totalScore);
  }
  engine.reset();
  Prefs::ResetInstance();
  std::filesystem::remove_all(dir);
  SetLogSink({});
}
BENCHMARK(LoadGameData)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A preference file of n int keys, as the store writes it.
std::string PrefsText(int n) {
  Prefs::Values values;
  for (int i = 0; i < n; ++i) values.emplace("key_" + std::to_string(i), i);
  return Prefs::Encode(values);
}

// The parse of the store stays linear in its keys (it was quadratic: each insert searched the
// keys before it). Compare the time per key across the sizes.
void DecodePrefs(benchmark::State& state) {
  SetLogSink([](LogLevel, std::string_view) {});
  const std::string text = PrefsText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto values = Prefs::Decode(text);
    if (!values) state.SkipWithError(values.Error().c_str());
    benchmark::DoNotOptimize(values);
  }
  // Counts keys rather than passes, so the reported items per second can be compared between
  // sizes; a linear parse keeps it roughly level.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(text.size());
  SetLogSink({});
}
BENCHMARK(DecodePrefs)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond);

// The largest file the store still reads (1 MiB): from disk, as a start does.
void LoadPrefsAtTheSizeLimit(benchmark::State& state) {
  SetLogSink([](LogLevel, std::string_view) {});
  const auto dir = std::filesystem::temp_directory_path() / "kelvo-bench-prefs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Doubles while the next size still fits, so the file ends between about half the limit and the
  // limit. If 32000 keys fit and 64000 do not, n stays at 32000.
  int n = 1000;
  while (PrefsText(n * 2).size() <= kMaxKeptFileBytes) n *= 2;
  const auto file = dir / "prefs.json";
  if (!WriteFileAtomic(file, PrefsText(n))) state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    // A local store, not the shared instance, so each pass reads the file again; its destruction
    // is timed too.
    Prefs prefs(file);
    if (prefs.All().size() != static_cast<std::size_t>(n)) state.SkipWithError("not loaded");
    benchmark::DoNotOptimize(prefs.All());
  }
  state.counters["keys"] = n;
  std::filesystem::remove_all(dir);
  SetLogSink({});
}
BENCHMARK(LoadPrefsAtTheSizeLimit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
