#pragma once
// Keyboard use of the UI: Tab (Shift+Tab back) and the arrows move a visible ring over the
// buttons and sliders of the topmost canvas that has any (the open panel), Enter or Space
// presses the focused button, and Left/Right step a focused slider. The ring appears with the
// first navigation key, as a desktop player expects, and never for pointer use.
#include <cstdint>
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class FocusNavigator : public Component {
 public:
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
  GameObject* ringRoot_ = nullptr;
  GameObject* ring_ = nullptr;
  std::uint64_t focusedId_ = 0;
};

}  // namespace kelvo
