/*
 * Divides what padding and spacing leave of the rectangle evenly into cells, then sizes and places
 * each child that has a rect; rows and columns are divisors and must not be zero.
 */
#include "menus/ui_color_custom_grid.h"

namespace kelvo {

void UIColorCustomGrid::CalculateLayoutInputVertical() {
  UiPlacement place;
  if (PlaceUi(gameObject(), place)) Layout(place.rect.Width(), place.rect.Height());
}

void UIColorCustomGrid::Layout(float w, float h) {
  const auto f = [](int v) { return static_cast<float>(v); };
  cellsize.x = (w - spacing.x * f(columns - 1) - f(left) - f(right)) / f(columns);
  cellsize.y = (h - spacing.y * f(rows - 1) - f(top) - f(bottom)) / f(rows);
  int i = 0;
  for (GameObject* child : gameObject().children()) {
    if (!child->rect()) continue;
    const int column = i % columns, row = i / columns;
    ++i;
    RectTransform& r = *child->rect();
    r.anchorMin = r.anchorMax = {0, 1};
    // Centred pivots, so that a button grows from its middle.
    r.pivot = {0.5f, 0.5f};
    r.sizeDelta = cellsize;
    // With cells 100 wide, spacing 10 and left 5, column 2 is centred at 20 + 200 + 5 + 50 = 275.
    r.anchoredPosition = {spacing.x * f(column) + cellsize.x * f(column) + f(left) + cellsize.x / 2,
                          -(spacing.y * f(row) + cellsize.y * f(row) + f(top) + cellsize.y / 2)};
  }
}

}  // namespace kelvo
