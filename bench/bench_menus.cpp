// The menus headless: opening the level map (40 buttons with stars) and the icon panel (three
// 60-picture mosaics), each up to its first updated frame (target under 4 ms), and a theme
// change with every menu panel open, up to the frame that starts the fades (target under
// 2 ms). Read the medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sstream>

#include "app/game_app.h"
#include "bot.h"
#include "platform/core/log.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {
namespace {

// The real game on its main screen, with a data folder in memory.
struct Menu {
  std::ostringstream out;
  std::unique_ptr<Bot> bot;
  Menu() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SetLogSink([](LogLevel, std::string_view) {});
    BotOptions o;
    o.menu = true;
    bot = std::make_unique<Bot>(o, out);
    bot->Run();
    Progress& progress = *engine().Service<Progress>();
    progress.currentLevel = 30;  // a chapter of won levels with their stars
    for (int i = 0; i < 29; ++i) progress.scores[static_cast<std::size_t>(i)] = 400 + 30 * i;
  }
  Engine& engine() { return bot->app().engine(); }
  GameEvents& hub() { return *engine().Service<GameEvents>(); }
  PlayerSettings& settings() { return *engine().Service<PlayerSettings>(); }
  Progress& progress() { return *engine().Service<Progress>(); }
};

void Open(benchmark::State& state, PanelType type) {
  Menu m;
  for (auto _ : state) {
    m.hub().OpenPanel.Raise(type);
    m.engine().Step();
    state.PauseTiming();
    m.hub().ClosePanel.Raise(type);
    m.engine().StepSeconds(0.5f);
    state.ResumeTiming();
  }
}

void BM_OpenLevelMap(benchmark::State& state) {
  Open(state, PanelType::Levels);
}
BENCHMARK(BM_OpenLevelMap)->Unit(benchmark::kMillisecond);

void BM_OpenIconPanel(benchmark::State& state) {
  Open(state, PanelType::IconPanel);
}
BENCHMARK(BM_OpenIconPanel)->Unit(benchmark::kMillisecond);

void BM_ThemeChangeWithEveryPanelOpen(benchmark::State& state) {
  Menu m;
  for (PanelType t : {PanelType::Levels, PanelType::IconPanel, PanelType::Exit, PanelType::User,
                      PanelType::Settings})
    m.hub().OpenPanel.Raise(t);
  m.engine().StepSeconds(3);
  int theme = 0;
  for (auto _ : state) {
    m.settings().ChangeTheme(theme);
    m.engine().Step();
    theme = (theme + 1) % kThemeCount;
    state.PauseTiming();
    m.engine().StepSeconds(0.6f);  // the fades end
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ThemeChangeWithEveryPanelOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo

BENCHMARK_MAIN();
