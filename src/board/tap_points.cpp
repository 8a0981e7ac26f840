#include "board/tap_points.h"

#include <array>

#include "platform/core/collision.h"
#include "platform/ui/ui.h"

namespace kelvo {
namespace {

// Where a finger tries a rectangle: its centre, then a 5x5 grid over it.
std::array<Vec2, 26> FingerPoints(const Rect& r) {
  std::array<Vec2, 26> points{r.Center()};
  for (int iy = 0; iy < 5; ++iy)
    for (int ix = 0; ix < 5; ++ix)
      points[static_cast<std::size_t>(1 + iy * 5 + ix)] = {
          r.min.x + r.Width() * (0.1f + 0.2f * ix), r.min.y + r.Height() * (0.1f + 0.2f * iy)};
  return points;
}

bool OnScreen(const Engine& e, Vec2 px) {
  return px.x >= 0 && px.y >= 0 && px.x < e.screenWidth() && px.y < e.screenHeight();
}

}  // namespace

std::optional<Vec2> TileTapPoint(Engine& e, GameObject& tile) {
  const Collider* shape = tile.GetComponent<Collider>();
  if (!shape || !shape->isActiveAndEnabled()) return std::nullopt;
  for (Vec2 p : FingerPoints(shape->Bounds())) {
    // Tested where the input path will look: the screen point mapped back to the world,
    // which may differ in the last bit. A point on the edge of a tile above can then land on
    // that tile.
    const Vec2 px = e.camera().WorldToScreen(p, e.screenWidth(), e.screenHeight());
    if (!OnScreen(e, px)) continue;
    if (e.TopmostShapeAt(e.camera().ScreenToWorld(px, e.screenWidth(), e.screenHeight())) !=
            &tile ||
        UiHitTest(e, px))
      continue;
    return px;
  }
  return std::nullopt;
}

std::optional<Vec2> UiTapPoint(Engine& e, GameObject& target) {
  UiPlacement place;
  if (!target.activeInHierarchy() || !PlaceUi(target, place)) return std::nullopt;
  auto hits = [&](Vec2 p) {
    for (GameObject* o = UiHitTest(e, p); o; o = o->parent())
      if (o == &target) return true;
    return false;
  };
  for (Vec2 p : FingerPoints(place.ScreenRect()))
    if (OnScreen(e, p) && hits(p)) return p;
  return std::nullopt;
}

}  // namespace kelvo
