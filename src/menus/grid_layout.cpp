/*
 * Divides a rectangle into equal cells after taking off padding and gaps, then gives the next cell
 * to each child that has a rect. This is repeated on every enable with the size PlaceUi reports.
 */
#include "menus/grid_layout.h"

#include "state/template_fields.h"

namespace kelvo {

void GridLayout::CalculateLayoutInputVertical() {
  UiPlacement place;
  if (PlaceUi(gameObject(), place)) Layout(place.rect.Width(), place.rect.Height());
}

void GridLayout::Layout(float w, float h) {
  const auto f = [](int v) { return static_cast<float>(v); };
  // Width 320 with 3 columns, spacing 10 and no padding gives (320 - 20) / 3 = 100; column 1 is
  // then centred at 10 + 100 + 50 = 160.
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
    r.anchoredPosition = {spacing.x * f(column) + cellsize.x * f(column) + f(left) + cellsize.x / 2,
                          -(spacing.y * f(row) + cellsize.y * f(row) + f(top) + cellsize.y / 2)};
  }
}

void GridLayout::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<GridLayout>();
  c.rows = ctx.Int("rows", 1), c.columns = ctx.Int("columns", 1);
  // Both counts are divisors in Layout, so zero must not get through.
  if (c.rows < 1 || c.columns < 1) throw TemplateFault{"a grid needs a row and a column"};
  c.left = ctx.Int("left"), c.right = ctx.Int("right");
  c.top = ctx.Int("top"), c.bottom = ctx.Int("bottom");
  c.spacing = ctx.Vector("spacing");
}

}  // namespace kelvo
