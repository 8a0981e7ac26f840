#pragma once
// A fixed grid layout: rows x columns cells that fill the grid's rectangle exactly, children
// placed in order, row by row from the top left.
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class GridLayout : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int left = 0, right = 0, top = 0, bottom = 0;
  int rows = 1, columns = 1;
  Vec2 cellsize{};
  Vec2 spacing{};

  void OnEnable() override { CalculateLayoutInputVertical(); }
  void CalculateLayoutInputVertical();
  // The same with the grid's size given, in canvas units.
  void Layout(float width, float height);
};

}  // namespace kelvo
