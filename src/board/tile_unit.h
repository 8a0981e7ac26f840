#pragma once
// The per-tile record of a play, owned by the board controller.
#include <string>

#include "game/play.h"
#include "platform/core/math.h"

namespace kelvo {

class GameObject;
class Transform;
class SpriteRenderer;
class Tile;

using game::TileState;
const char* ToString(TileState s);

struct TileUnit {
  std::string id;  // the tile number in decimal; tags every move of the tile
  GameObject* tile = nullptr;
  Tile* tileScript = nullptr;
  Transform* tileTransform = nullptr;
  SpriteRenderer* spriteRenderer = nullptr;
  Vec2 initialPosition;
  int tileNumber = 0;
  TileState tileState = TileState::Inactive;
  int spriteNumber = 0;  // the tile kind

  TileUnit() = default;
  TileUnit(std::string id_, GameObject* tile_, Tile* tileScript_, Transform* tileTransform_,
           SpriteRenderer* spriteRenderer_, int tileNumber_, TileState tileState_,
           Vec2 initialPosition_, int spriteNumber_)
      : id(std::move(id_)),
        tile(tile_),
        tileScript(tileScript_),
        tileTransform(tileTransform_),
        spriteRenderer(spriteRenderer_),
        initialPosition(initialPosition_),
        tileNumber(tileNumber_),
        tileState(tileState_),
        spriteNumber(spriteNumber_) {}
};

}  // namespace kelvo
