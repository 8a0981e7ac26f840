#pragma once
// Keyboard play of the board: the arrows move an orange ring over the free tiles (to the
// nearest one that way), Enter or Space takes the tile under it as a tap would.
#include "platform/ui/focus.h"

namespace kelvo {

class LevelScript;

class TileCursor : public Component, public ArrowField {
 public:
  void Awake() override;
  void Update() override;

  bool Available() const override;
  void MoveCursor(Key arrow) override;
  bool TakeAtCursor() override;
  void HideCursor() override;

  // The tile the ring is on, or -1 while none is shown.
  int tile() const { return shown_ ? tile_ : -1; }

 private:
  LevelScript* Level() const;
  // The free tile nearest to this point (within the half-plane `dir` points into, when given),
  // or -1.
  int NearestFree(Vec2 from, Vec2 dir) const;
  bool IsFree(int tile) const;
  Vec2 PositionOf(int tile) const;
  void PlaceRing();
  GameObject* ring_ = nullptr;
  int tile_ = -1;
  bool shown_ = false;
};

}  // namespace kelvo
