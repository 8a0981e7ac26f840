#include "board/level_script.h"

#include <algorithm>

#include "board/tile.h"
#include "online/analytics_manager.h"
#include "platform/core/singleton.h"
#include "state/game_manager.h"

namespace kelvo {

LevelScript* LevelScript::Instance = nullptr;

void LevelScript::Awake() {
  if (!ClaimInstance(Instance, this, /*surviveLoads=*/false)) return;
  InitializeGame();
}

void LevelScript::OnDestroy() {
  if (Instance != this) return;
  // Leaving a play in progress (home, restart, a skip during play) is reported as a quit.
  if (gamePlaying && AnalyticsManager::Instance)
    AnalyticsManager::Instance->LevelQuit(currentLevel);
  Instance = nullptr;
}

void LevelScript::InitializeGame() {
  extra = helpUsed = score = tilesMatched = 0;
  currentLevel = engine().activeSceneIndex();
  GameManager* gm = GameManager::Instance;
  switch (gm ? gm->difficultyLevel : DifficultyLevel::Normal) {
    case DifficultyLevel::VeryEasy:
      similarTiles -= 2;
      break;
    case DifficultyLevel::Easy:
      similarTiles -= 1;
      break;
    case DifficultyLevel::Hard:
      similarTiles += 1;
      break;
    case DifficultyLevel::VeryHard:
      similarTiles += 2;
      break;
    default:
      break;
  }
  std::reverse(tiles.begin(), tiles.end());
  if (!engine().IsSceneLoaded("UI")) engine().LoadSceneAdditive("UI");
  tileUnits.assign(tiles.size(), TileUnit{});
  const int triples = static_cast<int>(tiles.size()) / 3;
  perTileScore = triples > 0 ? static_cast<int>(1500.0 / triples) : 0;
  spriteInts = gm ? gm->GetSpriteArray(static_cast<int>(tiles.size()), similarTiles)
                  : std::vector<int>(tiles.size(), 0);
  inBoxItems.clear();
  undoTiles.clear();
  gamePlaying = true;
  if (AnalyticsManager::Instance) AnalyticsManager::Instance->LevelStart(currentLevel);
}

void LevelScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Tile* t = tiles[i]->GetComponent<Tile>();
    t->num = static_cast<int>(i);
    const int kind = spriteInts[i];
    if (t->spriteRenderer && gm && kind >= 0 && kind < static_cast<int>(gm->sprites.size()))
      t->spriteRenderer->sprite = gm->sprites[kind];
    const Vec3 p = tiles[i]->transform().position();
    tileUnits[i] =
        TileUnit(std::to_string(i), tiles[i], t, &tiles[i]->transform(), t->spriteRenderer,
                 static_cast<int>(i), TileState::Inactive, {p.x, p.y}, kind);
  }
}

void LevelScript::OnTileClicked(int num) {
  isAnimating = true;
  TileUnit& u = tileUnits[num];
  u.tileScript->LeaveBoard();
  u.tileState = TileState::InBox;
  AddToBox(num);
}

void LevelScript::EraseFirst(std::vector<int>& list, int value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

float LevelScript::Speed() const {
  return GameManager::Instance ? GameManager::Instance->animationSpeed : 1;
}

}  // namespace kelvo
