// Hot paths of a play: a tap with the full blocking re-test, a hint, a frame of tweening
// tiles, and the bot playing level 1 (plays per second = 1 / time per play), with and without
// hints.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>

#include "board/level_scene.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "bot.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/tween.h"
#include "platform/services/files.h"
#include "state/game_manager.h"
#include "state/progress.h"

namespace kelvo {
namespace {

// n tiles over 8 layers, each layer a square grid shifted half a tile from the one below.
LevelLayout Generated(int n) {
  LevelLayout l;
  l.name = "bench";
  l.similarTiles = 50;
  const int perLayer = (n + 7) / 8;
  int side = 1;
  while (side * side < perLayer) ++side;
  for (int i = 0; i < n; ++i) {
    const int layer = i / perLayer, k = i % perLayer;
    l.tiles.push_back({(k % side) * 2 + layer % 2, (k / side) * 2 + (layer / 2) % 2, layer});
  }
  return l;
}

struct Board {
  Engine engine;
  explicit Board(int n) {
    SetLogSink([](LogLevel, std::string_view) {});
    SetDataFolderInMemory("/kelvo-bench-memory");  // a won play saves: never to a real folder
    const LevelLayout layout = Generated(n);
    engine.SetSceneList(
        {{"Menu", [](Engine& e) { e.CreateObject("GM").AddComponent<GameManager>(); }},
         {"Level", [layout](Engine& e) { BuildLevelScene(e, layout); }},
         {"UI", nullptr}});
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    engine.LoadScene(1);
    engine.ApplyPendingLoads();
    engine.Step();
    // Unique kinds so a tap never completes a triple.
    for (auto& u : engine.Service<LevelScript>()->tileUnits) u.spriteNumber = u.tileNumber;
  }
  LevelScript& level() { return *engine.Service<LevelScript>(); }
};

void BM_TapOnBoard(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Board b(n);
  std::vector<int> free;
  for (auto& u : b.level().tileUnits)
    if (u.tileState == TileState::Active) free.push_back(u.tileNumber);
  std::size_t next = 0;
  for (auto _ : state) {
    const int t = free[next++ % free.size()];
    b.level().tileUnits[t].tileScript->OnTileClick();
    state.PauseTiming();
    // Put the tile back so every iteration taps the same board.
    TileUnit& u = b.level().tileUnits[t];
    b.engine.tweens().StopByTag(u.id);
    b.level().trayItems.clear();
    b.level().undoTiles.clear();
    u.tileState = TileState::Active;
    u.tileScript->ChangeLayerToOriginal();
    u.tile->transform().SetPosition({u.initialPosition.x, u.initialPosition.y, 0});
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  // Seconds per tile of the board (shown with an SI prefix, e.g. 40n).
  state.counters["per_tile"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_TapOnBoard)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// A whole play of an n-tile board, a tap and a frame per tile: the board is cleared top
// down, its kinds dealt so that every third tap completes a triple. The cost per tile should
// not grow with the board.
void BM_PlayWholeBoard(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Board>(n);
    std::vector<int> order;
    for (auto& u : b->level().tileUnits) order.push_back(u.tileNumber);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      return b->level().tileUnits[x].tileScript->layer > b->level().tileUnits[y].tileScript->layer;
    });
    for (std::size_t i = 0; i < order.size(); ++i)
      b->level().tileUnits[order[i]].spriteNumber = static_cast<int>(i / 3) % 40;
    state.ResumeTiming();
    for (int t : order) {
      b->level().tileUnits[t].tileScript->OnTileClick();
      b->engine.Step();
    }
    state.PauseTiming();
    if (b->level().tilesMatched != n / 3) state.SkipWithError("the play did not clear the board");
    b.reset();
    state.ResumeTiming();
  }
  state.counters["per_tile"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayWholeBoard)->Arg(99)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_FrameWhileEveryTileTweens(benchmark::State& state) {
  Board b(300);
  for (auto& u : b.level().tileUnits) {
    b.engine.tweens().Move(*u.tile, {0, 3, 0}, 1e6f).SetEase(Ease::OutBack).SetTag(u.id);
    b.engine.tweens().Scale(*u.tile, {1, 1, 1}, 1e6f).From(Vec3{0.5f, 0.5f, 1});
  }
  for (auto _ : state) b.engine.Step();
  state.counters["tweens"] = static_cast<double>(b.engine.tweens().Count());
}
BENCHMARK(BM_FrameWhileEveryTileTweens)->Unit(benchmark::kMicrosecond);

// A hint that completes a triple: the tray holds one tile of a kind, and its two partners are
// the last free tiles of the board, so the lookups scan every tile.
void BM_HintOnBoard(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Board b(n);
  b.engine.Service<Progress>()->coins = 1 << 30;
  std::vector<int> free;
  for (auto& u : b.level().tileUnits)
    if (u.tileState == TileState::Active) free.push_back(u.tileNumber);
  const int kind = -1;  // no other tile has it
  const int inTray = free[0], x = free[free.size() - 2], y = free.back();
  for (int t : {inTray, x, y}) b.level().tileUnits[t].spriteNumber = kind;
  auto reset = [&] {
    for (int t : {inTray, x, y}) {
      TileUnit& u = b.level().tileUnits[t];
      b.engine.tweens().StopFor(u.tile);
      u.tile->transform().SetLocalScale({1, 1, 1});
      u.tile->transform().SetPosition({u.initialPosition.x, u.initialPosition.y, 0});
      u.tileState = TileState::Active;
      u.tileScript->ChangeLayerToOriginal();
    }
    b.level().trayItems.clear();
    b.level().undoTiles.clear();
    b.level().OnTileClicked(inTray);
  };
  reset();
  for (auto _ : state) {
    b.level().GiveHint();
    state.PauseTiming();
    if (b.level().tilesMatched < 1) state.SkipWithError("the hint did not complete the triple");
    b.level().tilesMatched = 0;
    reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
  state.counters["per_tile"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_HintOnBoard)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Complexity();

class NullBuffer : public std::streambuf {
  int overflow(int c) override { return c; }
};

// Plays level 1 with the built-in strategy; with arg 1 it asks for a hint whenever the tray
// holds a tile, starting every play with 500 coins.
void BM_BotPlaysLevel1(benchmark::State& state) {
  SetLogSink([](LogLevel, std::string_view) {});
  NullBuffer sink;
  std::ostream out(&sink);
  BotOptions options;
  options.level = 1;  // no --data: the saves stay in memory
  if (state.range(0) == 1) {
    options.hints = BotOptions::Hints::Always;
    options.coins = 500;
  }
  int won = 0, plays = 0, hints = 0;
  {
    Bot bot(options, out);
    std::uint64_t seed = 1;
    for (auto _ : state) {
      const PlayResult r = bot.Play(seed++);
      won += r.outcome == "won";
      hints += r.hints;
      ++plays;
    }
  }
  state.counters["plays_per_s"] =
      benchmark::Counter(static_cast<double>(plays), benchmark::Counter::kIsRate);
  state.counters["win_rate"] = plays ? static_cast<double>(won) / plays : 0;
  state.counters["hints_per_play"] = plays ? static_cast<double>(hints) / plays : 0;
}
BENCHMARK(BM_BotPlaysLevel1)->ArgName("hints")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
