#pragma once
// The game's own shapes: tiles, the tray and its slots, coins, stars, hearts and the padlock.
// Their painters are registered with the engine at start-up; panel templates name them as
// they name the engine's shapes.
#include "platform/core/sprite.h"

namespace kelvo {

struct GameShape {
  static constexpr Shape TileFrame = CustomShape(0);  // a tile's body with its baked drop shadow
  static constexpr Shape TileShade = CustomShape(1);  // the darkening overlay of a covered tile
  static constexpr Shape TraySlot = CustomShape(2);   // an empty slot of the tray
  static constexpr Shape Tray = CustomShape(3);       // the tray's backing card
  static constexpr Shape Star = CustomShape(4);
  static constexpr Shape Coin = CustomShape(5);
  static constexpr Shape Heart = CustomShape(6);
  static constexpr Shape Lock = CustomShape(7);  // a padlock
};

// Registers every shape above; calling it again changes nothing.
void RegisterGameShapes();

}  // namespace kelvo
