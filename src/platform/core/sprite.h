#pragma once
// World sprites. A sprite names a picture the renderer knows: a tile icon of the atlas, or
// one of the engine's baked shapes (tile bodies with their shadow, panels, stars...).
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/tween.h"

namespace kelvo {

enum class SpriteSheet : std::uint8_t { None, Icons, Shapes };

enum class Shape : std::uint16_t {
  TileFrame,        // a tile's body with its baked drop shadow
  TileShade,        // the darkening overlay of a covered tile
  TraySlot,         // an empty slot of the box
  Tray,             // the box's backing card
  RoundRect,        // a rounded card (UI)
  RoundRectShadow,  // a rounded card with a soft shadow (UI)
  Circle,
  Star,
  Pill,  // a fully rounded button
  Coin,
  Heart,
  Ring,  // the outline of a rounded card (a focus ring)
  Lock,  // a padlock
  Count
};

struct Sprite {
  SpriteSheet sheet = SpriteSheet::None;
  std::uint16_t index = 0;
  static Sprite Icon(int n) { return {SpriteSheet::Icons, static_cast<std::uint16_t>(n)}; }
  static Sprite Of(Shape s) { return {SpriteSheet::Shapes, static_cast<std::uint16_t>(s)}; }
  friend bool operator==(Sprite, Sprite) = default;
};

// Draws a sprite centred on its object, size world units wide and high, times the object's
// world scale. Higher sortingOrder draws later (on top).
class SpriteRenderer : public Component, public ColorTarget {
 public:
  Sprite sprite;
  Color color{1, 1, 1, 1};
  Vec2 size{1, 1};
  int sortingOrder = 0;

  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

}  // namespace kelvo
