#pragma once
// Where a UI element sits in its parent: anchors, pivot, anchored position and size, in canvas
// units. Part of the object (a GameObject may carry one); the UI lays it out.
#include "platform/core/math.h"

namespace kelvo {

class RectTransform {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  // Convenience: anchor both corners at one point.
  void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  // Stretch over the whole parent, inset by the given margin.
  void Stretch(float inset = 0) {
    anchorMin = {0, 0}, anchorMax = {1, 1}, sizeDelta = {-2 * inset, -2 * inset};
    anchoredPosition = {0, 0};
  }
};

}  // namespace kelvo
