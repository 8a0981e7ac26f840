#pragma once
// Keyboard use of the UI: Tab (Shift+Tab back) and the arrows move a visible ring over the
// buttons and sliders of the topmost canvas that has any (the open panel), Enter or Space
// presses the focused button, and Left/Right step a focused slider. The ring appears with the
// first navigation key, as a desktop player expects, and never for pointer use. A field of
// things that are not widgets (the level's tiles) can take the arrows while nothing covers it.
#include <cstdint>
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

// What the arrows move over besides the widgets: while it is available, the arrows move its
// cursor instead of the ring and Enter or Space acts on what the cursor is on; Tab brings the
// ring back to the buttons.
class ArrowField {
 public:
  virtual ~ArrowField() = default;
  // Nothing covers it (no panel is open) and it can be played.
  virtual bool Available() const = 0;
  // Shows the cursor if hidden, else moves it one step that way.
  virtual void MoveCursor(Key arrow) = 0;
  // Acts on the cursor's item; false when no cursor is shown.
  virtual bool TakeAtCursor() = 0;
  virtual void HideCursor() = 0;
};

class FocusNavigator : public Component {
 public:
  void SetArrowField(ArrowField* field) { field_ = field; }
  void Awake() override;
  void Update() override;
  // The focused object, or null.
  GameObject* focused() const;
  // What the keys move over now, in reading order.
  std::vector<GameObject*> Candidates() const;

 private:
  void Move(Key key);
  void Press();
  void PlaceRing();
  ArrowField* field_ = nullptr;
  GameObject* ringRoot_ = nullptr;
  GameObject* ring_ = nullptr;
  std::uint64_t focusedId_ = 0;
};

}  // namespace kelvo
