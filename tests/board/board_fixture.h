#pragma once
// A real engine with the state hub, one level built from an in-memory layout, and the UI
// scene: the same objects the game builds, without a renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "app/level_reactions.h"
#include "app/managers.h"
#include "board/level_actions.h"
#include "board/level_file.h"
#include "board/level_scene.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "board/ui_scene.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/services/files.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/game_events.h"
#include "state/game_manager.h"
#include "state/game_services_account.h"

namespace kelvo::testing {

// Tiles as {col, row, layer}, in file order.
inline LevelLayout Layout(std::vector<LevelLayout::TilePos> tiles, bool nextLayer = false,
                          int slots = 7) {
  LevelLayout l;
  l.name = "fixture";
  l.similarTiles = 3;
  l.toCheckNextLayer = nextLayer;
  l.slots = slots;
  l.tiles = std::move(tiles);
  return l;
}

// n tiles side by side on layer 0, all free.
inline LevelLayout Row(int n, int slots = 7) {
  std::vector<LevelLayout::TilePos> t;
  for (int i = 0; i < n; ++i) t.push_back({(i % 6) * 2 - 5, (i / 6) * 2 - 6, 0});
  return Layout(t, false, slots);
}

// A random stack of tiles: each layer a random subset of a half-tile grid, no overlaps inside
// a layer, tile count a multiple of 3.
inline LevelLayout RandomBoard(std::mt19937& rng, bool nextLayer) {
  std::vector<LevelLayout::TilePos> tiles;
  const int layers = std::uniform_int_distribution<>(2, 9)(rng);
  for (int layer = 0; layer < layers; ++layer) {
    const int dc = std::uniform_int_distribution<>(0, 1)(rng);
    const int dr = std::uniform_int_distribution<>(0, 1)(rng);
    for (int col = -6 + dc; col <= 6; col += 2)
      for (int row = -6 + dr; row <= 6; row += 2)
        if (std::uniform_int_distribution<>(0, 99)(rng) < 55) tiles.push_back({col, row, layer});
  }
  while (tiles.size() % 3 != 0 || tiles.size() < 3) tiles.pop_back();
  LevelLayout l = Layout(tiles, nextLayer, 7);
  l.similarTiles = std::uniform_int_distribution<>(3, 9)(rng);
  return l;
}

// The managers the main menu creates, except sound.
inline void CreateManagers(Engine& e) {
  e.CreateObject("GM").AddComponent<GameManager>();
  AddManager<ApiManager>(e, "ApiManager");
  AddManager<AnalyticsManager>(e, "AnalyticsManager");
  AddManager<AdsManager>(e, "AdsManager");
  AddManager<GameServicesAccount>(e, "GameServicesAccount");
  e.CreateObject("LevelReactions").AddComponent<LevelReactions>();
}

// Free tiles on layer 0, then covered tiles each under a lid of its own on layer 1. Tile
// numbers: free tiles 0..F-1, covered tiles F..F+C-1, their lids F+C..F+2C-1.
inline LevelLayout Piles(int freeCount, int coveredCount, int slots = 7) {
  std::vector<LevelLayout::TilePos> byNumber;
  auto spot = [](int k) { return LevelLayout::TilePos{(k % 6) * 2 - 5, 4 - (k / 6) * 2, 0}; };
  for (int i = 0; i < freeCount; ++i) byNumber.push_back(spot(i));
  for (int i = 0; i < coveredCount; ++i) byNumber.push_back(spot(freeCount + i));
  for (int i = 0; i < coveredCount; ++i) {
    auto lid = spot(freeCount + i);
    lid.layer = 1;
    byNumber.push_back(lid);
  }
  // The board numbers its tiles from the end of the file.
  return Layout({byNumber.rbegin(), byNumber.rend()}, false, slots);
}

class BoardTest : public ::testing::Test {
 protected:
  Engine engine;
  std::filesystem::path dataDir;
  std::vector<std::string> analytics;  // lines recorded since the level scene was first loaded
  std::vector<PanelType> opened;       // panels asked for, from OpenPanel

  // Every test saves into a fresh data folder of its own.
  BoardTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = std::filesystem::path(KELVO_TEST_TMP) / "board" /
              (std::string(info->test_suite_name()) + "." + info->name());
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    SetDataFolder(dataDir);
    Prefs::ResetInstance();
  }

  // Levels: one scene per layout, numbered from 1.
  void Load(const std::vector<LevelLayout>& levels, int which = 1) {
    std::vector<SceneInfo> scenes{{"Menu", CreateManagers}};
    for (const auto& l : levels)
      scenes.push_back({"Level", [l](Engine& e) { BuildLevelScene(e, l); }});
    scenes.push_back({"UI", BuildLevelUiScene});
    engine.SetSceneList(std::move(scenes));
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    settings().animationSpeed = 1;
    if (!listening_) {
      listening_ = true;
      engine.Service<AnalyticsManager>()->recorded.Add(
          [this](const std::string& l) { analytics.push_back(l); });
      hub().OpenPanel.Add([this](PanelType p) { opened.push_back(p); });
    }
    engine.LoadScene(which);
    engine.ApplyPendingLoads();
    engine.Step();
  }
  void Load(const LevelLayout& l) { Load(std::vector<LevelLayout>{l}); }

  GameEvents& hub() { return *engine.Service<GameEvents>(); }
  PlayerSettings& settings() { return *engine.Service<PlayerSettings>(); }
  Progress& progress() { return *engine.Service<Progress>(); }
  const Theme& theme() { return *engine.Service<Theme>(); }
  LevelScript& level() { return *engine.Service<LevelScript>(); }
  TileUnit& unit(int t) { return level().tileUnits[t]; }

  // Gives tiles chosen kinds (the deal is random), e.g. Kinds("AABBC").
  void Kinds(const std::string& letters) {
    for (std::size_t i = 0; i < letters.size() && i < level().tileUnits.size(); ++i)
      level().tileUnits[i].spriteNumber = letters[i] - 'A';
  }
  std::string TrayKinds() {
    std::string s;
    for (int t : level().trayItems) s += static_cast<char>('A' + unit(t).spriteNumber);
    return s;
  }
  // A tap through the real input path, at the tile's centre on screen.
  void Tap(int t) {
    const Vec3 p = unit(t).tile->transform().position();
    engine.input().Tap(
        engine.camera().WorldToScreen({p.x, p.y}, engine.screenWidth(), engine.screenHeight()));
    engine.Step();
  }
  Vec3 SlotPos(int k) { return level().traySlots[k]->transform().position(); }
  Vec3 Pos(int t) { return unit(t).tile->transform().position(); }

  // The first live object that carries a T (the UI scene's buttons).
  template <class T>
  T* Find() {
    for (const auto& o : engine.objects())
      if (!o->destroyed())
        if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  // A button component on an object of the level scene, for buttons of panels not built yet.
  template <class T>
  T& Make() {
    return engine.CreateObject("button").AddComponent<T>();
  }
  // What a level button with that action does, for buttons of panels not built yet.
  void RunAction(std::string_view action) { LevelAction(action).run(engine); }
  // The button with that action (the last made: an open panel's over the bar's), shown or not.
  GameObject* ActionButtonFor(std::string_view action, bool shownOnly = true) {
    GameObject* found = nullptr;
    for (const auto& o : engine.objects())
      if (!o->destroyed() && (o->activeInHierarchy() || !shownOnly))
        if (auto* b = o->GetComponent<ActionButton>(); b && b->action && b->action->name == action)
          found = o.get();
    return found;
  }
  void PressAction(std::string_view action) {
    GameObject* button = ActionButtonFor(action);
    ASSERT_NE(button, nullptr) << action;
    TapUi(*button);
  }
  // A finger on the centre of a UI object, through the real input path.
  void TapUi(const GameObject& o) {
    UiPlacement place;
    ASSERT_TRUE(PlaceUi(o, place)) << o.name();
    engine.input().Tap(place.ScreenRect().Center());
    engine.Step();
  }
  template <class T>
  void Press() {
    T* button = Find<T>();
    ASSERT_NE(button, nullptr);
    TapUi(button->gameObject());
  }
  int& referredTo() { return engine.Service<ApiManager>()->user.referredTo; }
  // The player's purse before a paid action, with nothing pending and nothing recorded yet.
  void Wallet(int coins, int referred) {
    progress().coins = coins;
    hub().adFor = AdFor::None;
    referredTo() = referred;
    opened.clear();
    analytics.clear();
  }
  // Kinds for a Piles board: free tiles, covered tiles; every lid gets a kind of its own.
  void PileKinds(const std::string& free, const std::string& covered) {
    Kinds(free + covered);
    const int n = static_cast<int>(level().tileUnits.size());
    for (int t = static_cast<int>(free.size() + covered.size()), k = 0; t < n; ++t, ++k)
      unit(t).spriteNumber = 40 + k;
  }
  // Kinds of the tiles still on the board, as a count per kind.
  std::map<int, int> BoardKindCounts() {
    std::map<int, int> counts;
    for (auto& u : level().tileUnits)
      if (u.tileState == TileState::Active || u.tileState == TileState::Inactive)
        ++counts[u.spriteNumber];
    return counts;
  }

 private:
  bool listening_ = false;
};

}  // namespace kelvo::testing
