#pragma once
// A tile of the layout: its layer, its blocking test against the layers above, and taps.
#include <array>

#include "platform/core/collision.h"
#include "platform/core/engine.h"
#include "platform/core/sprite.h"

namespace kelvo {

class LevelScript;

class Tile : public Component {
 public:
  LevelScript* level = nullptr;  // the level it belongs to, handed in as it is built
  int num = 0;
  int layer = 0;
  int inLayer = 0;
  int nextLayer = 0;
  SpriteRenderer* spriteRenderer = nullptr;        // the icon
  SpriteRenderer* parentSpriteRenderer = nullptr;  // the frame
  GameObject* shadowTile = nullptr;
  Collider* myCollider = nullptr;
  std::array<Collider*, 4> otherColliders{};

  void Start() override;
  void OnMouseDown() override { OnTileClick(); }

  void CheckIsActive();
  void CheckNextLayer();
  void OnTileClick();
  void ChangeLayerToOriginal();
  // Taken into the tray: out of the collision world (a tile in flight takes no taps and
  // covers nothing) and drawn above the board.
  void LeaveBoard();

  // Drawing order: on the board by layer; in the tray above every board tile.
  void SetSortBase(int base);
  static constexpr int kTraySortBase = 1000;
  static int BoardSortBase(int layer) { return layer * 4; }

 private:
  int CountAbove(int mask);
};

}  // namespace kelvo
