#pragma once
// Scales the whole board up on wider screens, as far as its widest row fits, and down when a
// board is taller than the room the screen keeps for it.
#include "platform/core/engine.h"

namespace kelvo {

class TileScaleScript : public Component {
 public:
  // The object's width at scale 1 in world units (0: none); the board and the tray carry the
  // wider of the two, so tiles keep fitting their slots.
  float fitWidth = 0;
  // Likewise the half height above and below the object's centre (0: none).
  float fitHalfHeight = 0;

  void Awake() override;
  // The board scale for a screen aspect value (5 x width / height).
  static float ScaleFor(float screenWidth);
  // The aspect value of what the camera shows: the screen's own on screens as wide as the
  // design frame or wider; the frame's on taller ones, which show it whole and more above
  // and below.
  static float AspectValue(const Engine& engine);
  // Room left at each side of the widest row, in world units.
  static constexpr float kEdgeMargin = 0.08f;
  // Half the height of the board's room: the full-size area at the scale of a 9:16 screen.
  // The screens the layout supports are that tall or taller (a taller one moves the tray up
  // and the bar down), so the room is the same on all of them.
  static float RoomHalfHeight();
};

}  // namespace kelvo
