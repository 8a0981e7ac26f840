#pragma once
// UI widgets on a canvas whose design frame is 1080 x 1920 units (y up, origin bottom-left of
// the canvas). The whole frame is always on screen: a wider screen widens the canvas, a taller
// one makes it taller, so what is anchored to an edge stays on screen. Rectangles are laid out from
// anchors, pivot, anchored position and size, as designers expect; an element's scale applies
// around its pivot to its whole subtree.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/rect_transform.h"
#include "platform/core/sprite.h"
#include "platform/core/tween.h"

namespace kelvo {

inline constexpr float kCanvasReferenceHeight = 1920;
inline constexpr float kCanvasReferenceWidth = 1080;

// A 2D scale-and-offset mapping from canvas units to screen pixels.
struct UiMap {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
};

// The root of a UI tree. Higher sortingOrder draws on top and takes pointers first.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  void OnEnable() override;
  void OnDisable() override { engine().RemoveCanvas(this); }
  // Screen pixels per canvas unit.
  static float Scale(const Engine& e) {
    return std::min(static_cast<float>(e.screenHeight()) / kCanvasReferenceHeight,
                    static_cast<float>(e.screenWidth()) / kCanvasReferenceWidth);
  }
  // The canvas's size in units for the current screen: at least the design frame.
  static float Width(const Engine& e) { return static_cast<float>(e.screenWidth()) / Scale(e); }
  static float Height(const Engine& e) { return static_cast<float>(e.screenHeight()) / Scale(e); }
};

// Fades a subtree and can stop it taking pointers.
class CanvasGroup : public Component, public ColorTarget {
 public:
  float alpha = 1;
  bool blocksRaycasts = true;
  Color GetColor() const override { return {1, 1, 1, alpha}; }
  void SetColor(Color c) override { alpha = c.a; }
  bool FadesSubtree() const override { return true; }
};

class Graphic : public Component, public ColorTarget {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // The design data's name for its colour ("theme:dark"), so that it can be resolved again
  // when the theme changes; empty for a fixed colour or one its own component sets.
  std::string colorRole;
  float roleAlpha = -1;  // the alpha the design data gave over the role's own (-1: none)
  Graphic() { MarkPointerTarget(); }
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

class Image : public Graphic {
 public:
  enum class Fill { None, Horizontal, Vertical, Radial };
  Sprite sprite = Sprite::Of(Shape::RoundRect);
  float cornerRadius = 24;  // canvas units, for rounded shapes
  Fill fill = Fill::None;
  float fillAmount = 1;
  bool preserveAspect = false;
};

class Text : public Graphic {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 64;  // canvas units
  // Set above 0, the text keeps to one line of its box: it is drawn smaller, down to this
  // size, and past that cut short with an ellipsis. Names of any length fit so.
  float minFontSize = 0;
  Align align = Align::Center;
  bool bold = true;
  int caret = -1;  // a text field's caret is drawn before this byte of the text (-1: none)
  Text() { raycastTarget = false; }
};

// Clicks when a pointer goes down and up over it.
class Button : public Component {
 public:
  bool interactable = true;
  bool playsClick = false;  // the click sound, heard before onClick runs
  Event<> onClick;
  bool pressed() const { return pressed_; }
  void Click();
  // The game's click sound, set by whatever owns the sounds; none while unset.
  static void SetClickSound(std::function<void()> sound);
  static void PlayClickSound();

 private:
  friend class CanvasPointer;
  bool pressed_ = false;
};

// A value between minValue and maxValue picked along a horizontal track: dragged with a
// pointer, set by a tap on the track, stepped with the arrow keys while focused. Every change
// of the value, by the player or by code, raises onValueChanged.
class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  bool interactable = true;
  GameObject* fill = nullptr;    // stretched from the track's left edge to the value
  GameObject* handle = nullptr;  // centred on the value
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v);
  // Share of the track, 0 at minValue.
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
  // The value under a pointer at this screen point.
  void PointerAt(Vec2 px);
  // One keyboard step: a twentieth of the range.
  void Step(int direction) { SetValue(value_ + direction * (maxValue - minValue) / 20); }
  void OnEnable() override { Place(); }

 private:
  void Place();
  float value_ = 0;
};

// Screen-pixel rectangle and mapping of a UI object (after layout and scale).
struct UiPlacement {
  Rect rect;  // in canvas units of its canvas, before the mapping
  UiMap map;  // canvas units -> screen pixels, including every ancestor's scale
  Rect ScreenRect() const;
};
// Lays out one object of a canvas tree. Returns false if it is not on a canvas.
bool PlaceUi(const GameObject& obj, UiPlacement& out);

// The canvases that are drawn, bottom first: by sorting order, then by creation. A canvas
// nested in another is a root of its own. Drawing and hit-testing both follow this order.
std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine);
// The same, into out (its buffer kept).
void ListCanvasesInDrawOrder(const Engine& engine, std::vector<Canvas*>& out);

// Topmost UI object under a screen point that takes pointers, or null: the canvases in the
// reverse of their drawing order, within one the last drawn first.
GameObject* UiHitTest(Engine& engine, Vec2 px);

}  // namespace kelvo
