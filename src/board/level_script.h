#pragma once
// The board controller of one level: set-up and dealing, the tap path, the box (tray) with
// its triples, and the end-of-level check.
#include <string>
#include <vector>

#include "board/tile_unit.h"
#include "platform/engine.h"
#include "platform/event.h"

namespace kelvo {

class LevelScript : public Component {
 public:
  static LevelScript* Instance;

  int currentLevel = 0;
  int similarTiles = 0;
  bool toCheckNextLayer = false;
  int helpUsed = 0;
  int starsGot = 0;
  int score = 0;
  int perTileScore = 25;
  int tilesMatched = 0;
  bool gamePlaying = true;
  bool isAnimating = false;
  int extra = 0;
  int gameWonReward = 0;
  Event<> CheckIsActive;
  std::vector<GameObject*> tiles;
  std::vector<TileUnit> tileUnits;
  std::vector<int> undoTiles;
  std::vector<int> inBoxItems;
  std::vector<GameObject*> inBoxPositions;
  std::vector<int> spriteInts;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void InitializeGame();
  void OnTileClicked(int num);

  // --- the box ---
  void AddToBox(int num);
  void DeactivateThreeSimilarTilesAnimation(TileUnit& a, TileUnit& b, TileUnit& c);
  void CheckTiles(int i);
  void CheckEndGame();
  void CheckAllActiveToEnd();
  void CheckBoxTilesPositions();
  void DeactivateAlreadyRemovedTiles();

  // --- outcome ---
  void GameWon();
  void EndGame();
  int GetScore();
  static int GetStarsGot(int a);
  float GetStarsGotFraction();

  int capacity() const { return static_cast<int>(inBoxPositions.size()); }

 private:
  void MoveToSlot(int tile, int slot, float duration);
  float Speed() const;
};

}  // namespace kelvo
