#pragma once
// Pointer and key input. Backends (the SDL window, the bot) push events here; the engine
// delivers them at the start of the next frame: a tap goes to the topmost UI element that
// takes pointers (a button clicks on release over itself), or else to the topmost
// collision shape under the point (Component::OnMouseDown). Typed text arrives as text
// events (what a keyboard or an input method produced, UTF-8), apart from the editing keys.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kelvo {

enum class Key {
  Back,
  Enter,
  Space,
  Left,
  Right,
  Up,
  Down,
  Tab,
  BackTab,
  // Editing keys of a text field; Paste is Ctrl+V.
  Backspace,
  Delete,
  Home,
  End,
  Paste
};

class Input {
 public:
  // Positions are in screen pixels, origin top-left.
  void PointerDown(Vec2 px) { queue_.push_back({Type::Down, px, Key::Back, {}}); }
  void PointerUp(Vec2 px) { queue_.push_back({Type::Up, px, Key::Back, {}}); }
  // A pointer moved while down (a drag); moves of a pointer that is up mean nothing.
  void PointerMove(Vec2 px) { queue_.push_back({Type::Move, px, Key::Back, {}}); }
  void Tap(Vec2 px) { PointerDown(px), PointerUp(px); }
  void KeyDown(Key k) { queue_.push_back({Type::Key, {}, k, {}}); }
  // Text typed (SDL's text-input event): goes to the focused text field, if any.
  void TextInput(std::string utf8) {
    queue_.push_back({Type::Text, {}, Key::Back, std::move(utf8)});
  }

  // True in the frame in which the key went down.
  bool GetKeyDown(Key k) const;
  // True in a frame in which any key went down.
  bool AnyKeyDown() const { return !down_.empty(); }

  // While set, keys go to this handler alone and the game sees none (a full-screen activity
  // over the game, such as an ad, owns the back key). One taker at a time; null releases.
  void SetKeyTaker(std::function<void(Key)> taker) { keyTaker_ = std::move(taker); }

  // The object of the text field that takes typing (0: none). While one does, the host asks
  // the system for text input (an on-screen keyboard on a phone), and the arrows, Space and
  // the editing keys belong to it rather than to the focus ring.
  std::uint64_t textFocus() const { return textFocus_; }
  void SetTextFocus(std::uint64_t objectId) { textFocus_ = objectId; }
  // What reached the text field this frame, in order: typed text (text not empty) and keys.
  struct Typed {
    Key key;
    std::string text;
  };
  const std::vector<Typed>& TypedThisFrame() const { return typed_; }

 private:
  friend class Engine;
  enum class Type { Down, Up, Move, Key, Text };
  struct Item {
    Type type;
    Vec2 px;
    Key key;
    std::string text;
  };
  std::vector<Item> queue_;
  std::vector<Key> down_;  // keys that went down this frame
  std::vector<Typed> typed_;
  std::uint64_t textFocus_ = 0;
  std::function<void(Key)> keyTaker_;
};

// World-to-screen mapping of the orthographic camera. The camera always shows its whole
// design frame (2 x orthoSize high, designAspect times that wide): a screen wider than the
// frame shows more at the sides, a taller one more above and below.
struct Camera {
  Vec2 center{0, 0};
  float orthoSize = 5;            // half the design frame's height, in world units
  float designAspect = 9.f / 16;  // the design frame's width over its height
  Color clear{1, 1, 1, 1};

  float PixelsPerUnit(int screenW, int screenH) const {
    return std::min(screenH / (2 * orthoSize), screenW / (2 * orthoSize * designAspect));
  }
  // Half the height and half the width the screen shows, in world units.
  float VisibleHalfHeight(int screenW, int screenH) const {
    return screenH / (2 * PixelsPerUnit(screenW, screenH));
  }
  float VisibleHalfWidth(int screenW, int screenH) const {
    return screenW / (2 * PixelsPerUnit(screenW, screenH));
  }
  Vec2 WorldToScreen(Vec2 w, int screenW, int screenH) const {
    const float ppu = PixelsPerUnit(screenW, screenH);
    return {screenW / 2.f + (w.x - center.x) * ppu, screenH / 2.f - (w.y - center.y) * ppu};
  }
  Vec2 ScreenToWorld(Vec2 s, int screenW, int screenH) const {
    const float ppu = PixelsPerUnit(screenW, screenH);
    return {center.x + (s.x - screenW / 2.f) / ppu, center.y + (screenH / 2.f - s.y) / ppu};
  }
};

}  // namespace kelvo
