#pragma once
// The plain hit test, kept as the reference the engine's must agree with: every canvas from
// the top of the drawing order down, each tree walked from its last-drawn object back, and the
// first graphic under the point that takes rays wins.
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo::testing {

inline bool BlocksRays(const GameObject& o) {
  auto* g = o.GetComponent<CanvasGroup>();
  return !g || g->blocksRaycasts;
}

inline GameObject* WalkHit(GameObject& obj, Vec2 px) {
  if (!obj.activeInHierarchy() || !BlocksRays(obj)) return nullptr;
  const auto& kids = obj.children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    GameObject* child = *it;
    if (!child->rect() || !child->activeInHierarchy() || child->GetComponent<Canvas>()) continue;
    if (GameObject* hit = WalkHit(*child, px)) return hit;
  }
  auto* g = obj.GetComponent<Graphic>();
  UiPlacement place;
  if (g && g->raycastTarget && g->enabled() && PlaceUi(obj, place) &&
      place.ScreenRect().Contains(px))
    return &obj;
  return nullptr;
}

inline GameObject* FullWalkHit(Engine& engine, Vec2 px) {
  const std::vector<Canvas*> canvases = CanvasesInDrawOrder(engine);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (GameObject* hit = WalkHit((*it)->gameObject(), px)) return hit;
  return nullptr;
}

// Points every `step` pixels over the whole screen, and the centre of every UI object.
inline std::vector<Vec2> ProbePoints(const Engine& engine, float step) {
  std::vector<Vec2> points;
  for (float y = step / 2; y < static_cast<float>(engine.screenHeight()); y += step)
    for (float x = step / 2; x < static_cast<float>(engine.screenWidth()); x += step)
      points.push_back({x, y});
  for (const auto& o : engine.objects()) {
    UiPlacement place;
    if (o->rect() && PlaceUi(*o, place)) points.push_back(place.ScreenRect().Center());
  }
  return points;
}

}  // namespace kelvo::testing
