#pragma once
// World sprites. A sprite names a picture the renderer knows: a tile icon of the atlas, or
// a shape: one of the engine's own (cards, circles, pills...) or one the game registered
// (platform/core/shapes.h).
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/tween.h"

namespace kelvo {

enum class SpriteSheet : std::uint8_t { None, Icons, Shapes };

// A shape's number. The engine names its own; a game numbers its shapes from CustomShape(0).
enum class Shape : std::uint16_t {
  RoundRect,        // a rounded card (UI)
  RoundRectShadow,  // a rounded card with a soft shadow (UI)
  Circle,
  Pill,  // a fully rounded, raised button
  Ring,  // the outline of a rounded card (a focus ring)
};
inline constexpr int kFirstCustomShape = 64;
constexpr Shape CustomShape(int n) {
  return static_cast<Shape>(kFirstCustomShape + n);
}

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
