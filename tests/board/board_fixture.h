#pragma once
// A real engine with the state hub, one level built from an in-memory layout, and the UI
// scene: the same objects the game builds, without a renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/level_file.h"
#include "board/level_scene.h"
#include "board/level_script.h"
#include "board/tile.h"
#include "board/ui_scene.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "state/game_manager.h"

namespace kelvo::testing {

// Tiles as {col, row, layer}, in file order.
inline LevelLayout Layout(std::vector<LevelLayout::TilePos> tiles, bool nextLayer = false, int slots = 7) {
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

class BoardTest : public ::testing::Test {
 protected:
  Engine engine;

  // Levels: one scene per layout, numbered from 1.
  void Load(const std::vector<LevelLayout>& levels, int which = 1) {
    std::vector<SceneInfo> scenes{{"Menu", [](Engine& e) { e.CreateObject("GM").AddComponent<GameManager>(); }}};
    for (const auto& l : levels) scenes.push_back({"Level", [l](Engine& e) { BuildLevelScene(e, l); }});
    scenes.push_back({"UI", BuildLevelUiScene});
    engine.SetSceneList(std::move(scenes));
    engine.LoadScene(0);
    engine.ApplyPendingLoads();
    gm().animationSpeed = 1;
    engine.LoadScene(which);
    engine.ApplyPendingLoads();
    engine.Step();
  }
  void Load(const LevelLayout& l) { Load(std::vector<LevelLayout>{l}); }

  GameManager& gm() { return *GameManager::Instance; }
  LevelScript& level() { return *LevelScript::Instance; }
  TileUnit& unit(int t) { return level().tileUnits[t]; }

  // Gives tiles chosen kinds (the deal is random), e.g. Kinds("AABBC").
  void Kinds(const std::string& letters) {
    for (std::size_t i = 0; i < letters.size() && i < level().tileUnits.size(); ++i)
      level().tileUnits[i].spriteNumber = letters[i] - 'A';
  }
  std::string BoxKinds() {
    std::string s;
    for (int t : level().inBoxItems) s += static_cast<char>('A' + unit(t).spriteNumber);
    return s;
  }
  // A tap through the real input path, at the tile's centre on screen.
  void Tap(int t) {
    const Vec3 p = unit(t).tile->transform().position();
    engine.input().Tap(engine.camera().WorldToScreen({p.x, p.y}, engine.screenWidth(), engine.screenHeight()));
    engine.Step();
  }
  Vec3 SlotPos(int k) { return level().inBoxPositions[k]->transform().position(); }
  Vec3 Pos(int t) { return unit(t).tile->transform().position(); }
};

}  // namespace kelvo::testing
