#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/ui/input_field.h"

namespace kelvo {
namespace {

// Lays out child's rect inside parent rect r (both in canvas units, y up).
Rect LayoutIn(const Rect& r, const RectTransform& t) {
  const float ax0 = r.min.x + r.Width() * t.anchorMin.x, ax1 = r.min.x + r.Width() * t.anchorMax.x;
  const float ay0 = r.min.y + r.Height() * t.anchorMin.y,
              ay1 = r.min.y + r.Height() * t.anchorMax.y;
  const float w = (ax1 - ax0) + t.sizeDelta.x, h = (ay1 - ay0) + t.sizeDelta.y;
  const float px = ax0 + (ax1 - ax0) * t.pivot.x + t.anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * t.pivot.y + t.anchoredPosition.y;
  return {{px - w * t.pivot.x, py - h * t.pivot.y},
          {px + w * (1 - t.pivot.x), py + h * (1 - t.pivot.y)}};
}

// Scales the mapping around point p of the element's own frame.
UiMap ScaledAround(const UiMap& m, Vec2 p, Vec3 s) {
  return {m.sx * s.x, m.sy * s.y, m.sx * p.x * (1 - s.x) + m.tx, m.sy * p.y * (1 - s.y) + m.ty};
}

UiPlacement RootPlacement(const GameObject& root) {
  const Engine& e = root.engine();
  const float k = Canvas::Scale(e);
  UiPlacement p;
  p.rect = {{0, 0}, {Canvas::Width(e), Canvas::Height(e)}};
  p.map = {k, -k, 0, static_cast<float>(e.screenHeight())};
  return p;
}

void Descend(const GameObject& obj, const UiPlacement& parent, UiPlacement& out) {
  out.rect = LayoutIn(parent.rect, *obj.rect());
  const RectTransform& t = *obj.rect();
  const Vec2 pivot{out.rect.min.x + out.rect.Width() * t.pivot.x,
                   out.rect.min.y + out.rect.Height() * t.pivot.y};
  out.map = ScaledAround(parent.map, pivot, obj.transform().localScale());
}

bool Blocks(const GameObject& o) {
  auto* g = o.GetComponent<CanvasGroup>();
  return !g || g->blocksRaycasts;
}

// Where a graphic stands in the drawing order: its canvas's place, then its place in a
// depth-first walk of that canvas's tree (a parent before its children, children in order).
struct DrawPosition {
  std::size_t canvas = 0;
  std::vector<const GameObject*> path;  // from just below the canvas's root down to the object

  bool DrawnAfter(const DrawPosition& other) const {
    if (canvas != other.canvas) return canvas > other.canvas;
    for (std::size_t i = 0; i < path.size() && i < other.path.size(); ++i) {
      if (path[i] == other.path[i]) continue;
      const auto& kids = path[i]->parent()->children();
      return std::find(kids.begin(), kids.end(), path[i]) >
             std::find(kids.begin(), kids.end(), other.path[i]);
    }
    return path.size() > other.path.size();  // below the other: drawn after it
  }
};

// The graphic takes a pointer at px if it is the object's first graphic, takes rays, and lies
// under px inside an active canvas with nothing on its way there that blocks rays: what a walk
// of the canvas's tree would find. Fills the graphic's drawing position when it does. The
// canvases in drawing order are listed at the first graphic under the point.
bool Hits(const Graphic& g, const Engine& engine, std::vector<Canvas*>& canvases, Vec2 px,
          DrawPosition& at) {
  const GameObject& obj = g.gameObject();
  if (!g.raycastTarget || !g.enabled() || !obj.activeInHierarchy()) return false;
  if (obj.GetComponent<Graphic>() != &g) return false;
  // Up to the nearest object with a canvas: each one on the way is laid out in its parent.
  at.path.clear();
  const GameObject* root = &obj;
  while (!root->GetComponent<Canvas>()) {
    if (!root->rect() || !root->parent()) return false;
    at.path.push_back(root);
    root = root->parent();
  }
  std::reverse(at.path.begin(), at.path.end());
  UiPlacement p = RootPlacement(*root);
  p.map = ScaledAround(p.map, p.rect.Center(), root->transform().localScale());
  for (const GameObject* o : at.path) {
    UiPlacement next;
    Descend(*o, p, next);
    p = next;
  }
  if (!p.ScreenRect().Contains(px)) return false;
  if (!Blocks(*root) ||
      !std::all_of(at.path.begin(), at.path.end(), [](const GameObject* o) { return Blocks(*o); }))
    return false;
  if (canvases.empty()) ListCanvasesInDrawOrder(engine, canvases);
  // The last place, should the root carry two canvases: its tree is tested there first.
  const auto listed = std::find_if(canvases.rbegin(), canvases.rend(),
                                   [root](const Canvas* c) { return &c->gameObject() == root; });
  if (listed == canvases.rend()) return false;
  at.canvas = static_cast<std::size_t>(canvases.rend() - listed - 1);
  return true;
}

}  // namespace

namespace {
std::function<void()>& ClickSound() {
  static std::function<void()> sound;
  return sound;
}
}  // namespace

void Button::SetClickSound(std::function<void()> sound) {
  ClickSound() = std::move(sound);
}

void Button::PlayClickSound() {
  if (ClickSound()) ClickSound()();
}

void Button::Click() {
  if (playsClick) PlayClickSound();
  onClick.Raise();
}

void Slider::SetValue(float v) {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (v == value_) {
    Place();
    return;
  }
  value_ = v;
  Place();
  onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::PointerAt(Vec2 px) {
  UiPlacement place;
  if (!interactable || !PlaceUi(gameObject(), place)) return;
  const Rect r = place.ScreenRect();
  if (r.Width() <= 0) return;
  SetNormalizedValue(std::clamp((px.x - r.min.x) / r.Width(), 0.f, 1.f));
}

void Slider::Place() {
  const float t = std::clamp(normalizedValue(), 0.f, 1.f);
  if (fill && fill->rect()) {
    RectTransform& f = *fill->rect();
    f.anchorMin = {0, 0}, f.anchorMax = {t, 1};
    f.pivot = {0, 0.5f};
    f.anchoredPosition = {0, 0};
    f.sizeDelta.x = 0;
  }
  if (handle && handle->rect()) {
    RectTransform& h = *handle->rect();
    h.anchorMin = h.anchorMax = {t, 0.5f};
    h.anchoredPosition = {0, 0};
  }
}

Rect UiPlacement::ScreenRect() const {
  const Vec2 a = map.Apply(rect.min), b = map.Apply(rect.max);
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

bool PlaceUi(const GameObject& obj, UiPlacement& out) {
  static thread_local std::vector<const GameObject*> chain;  // its buffer kept
  chain.clear();
  for (const GameObject* o = &obj; o; o = o->parent()) {
    chain.push_back(o);
    if (o->GetComponent<Canvas>()) break;
  }
  const GameObject* root = chain.back();
  if (!root->GetComponent<Canvas>()) return false;
  UiPlacement p = RootPlacement(*root);
  // The canvas root's own scale applies too.
  p.map = ScaledAround(p.map, p.rect.Center(), root->transform().localScale());
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) {
    if (!(*it)->rect()) return false;
    UiPlacement next;
    Descend(**it, p, next);
    p = next;
  }
  out = p;
  return true;
}

std::vector<Canvas*> CanvasesInDrawOrder(const Engine& engine) {
  std::vector<Canvas*> canvases;
  ListCanvasesInDrawOrder(engine, canvases);
  return canvases;
}

void ListCanvasesInDrawOrder(const Engine& engine, std::vector<Canvas*>& canvases) {
  canvases.clear();
  for (Component* c : engine.canvases())
    if (c->isActiveAndEnabled() && !c->gameObject().destroyed())
      canvases.push_back(static_cast<Canvas*>(c));
  std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().id() < b->gameObject().id();
  });
}

GameObject* UiHitTest(Engine& engine, Vec2 px) {
  // Their buffers are kept: every tap and every aim of the bot asks.
  static thread_local std::vector<Canvas*> canvases;
  static thread_local DrawPosition best, here;
  canvases.clear();
  GameObject* top = nullptr;
  for (Component* c : engine.pointerTargets()) {
    auto* g = static_cast<Graphic*>(c);
    if (!Hits(*g, engine, canvases, px, here) || (top && !here.DrawnAfter(best))) continue;
    top = &g->gameObject();
    std::swap(best, here);
  }
  return top;
}

}  // namespace kelvo

namespace kelvo {

// Presses on buttons click on release over themselves; a slider follows the pointer that went
// down on it until it is up.
class CanvasPointer : public UiPointer {
 public:
  explicit CanvasPointer(Engine& engine) : engine_(engine) {}

  bool Down(Vec2 px) override {
    pressedButton_ = nullptr;
    draggedSlider_ = nullptr;
    GameObject* ui = UiHitTest(engine_, px);
    // A press on a text field gives it the typing; a press anywhere else takes it away.
    engine_.input().SetTextFocus(0);
    for (GameObject* o = ui; o; o = o->parent())
      if (auto* f = o->GetComponent<InputField>(); f && f->interactable && o->activeInHierarchy()) {
        engine_.input().SetTextFocus(o->id());
        break;
      }
    if (!ui) return false;
    for (GameObject* o = ui; o; o = o->parent()) {
      if (auto* s = o->GetComponent<Slider>(); s && s->interactable && o->activeInHierarchy()) {
        draggedSlider_ = o;
        s->PointerAt(px);
        return true;
      }
    }
    for (GameObject* o = ui; o; o = o->parent()) {
      if (auto* b = o->GetComponent<Button>(); b && b->interactable && o->activeInHierarchy()) {
        b->pressed_ = true;
        pressedButton_ = o;
        break;
      }
    }
    return true;
  }

  void Move(Vec2 px) override {
    if (auto* s = DraggedSlider()) s->PointerAt(px);
  }

  void Up(Vec2 px) override {
    if (auto* s = DraggedSlider()) {
      s->PointerAt(px);
      draggedSlider_ = nullptr;
      return;
    }
    GameObject* pressed = pressedButton_;
    pressedButton_ = nullptr;
    if (!pressed || pressed->destroyed()) return;
    auto* b = pressed->GetComponent<Button>();
    if (!b) return;
    b->pressed_ = false;
    bool over = false;
    for (GameObject* o = UiHitTest(engine_, px); o; o = o->parent())
      if (o == pressed) over = true;
    if (over && b->interactable && pressed->activeInHierarchy()) b->Click();
  }

  void Forget(const GameObject* object) override {
    if (pressedButton_ == object) pressedButton_ = nullptr;
    if (draggedSlider_ == object) draggedSlider_ = nullptr;
  }

 private:
  Slider* DraggedSlider() const {
    if (!draggedSlider_ || draggedSlider_->destroyed() || !draggedSlider_->activeInHierarchy())
      return nullptr;
    return draggedSlider_->GetComponent<Slider>();
  }

  Engine& engine_;
  GameObject* pressedButton_ = nullptr;
  GameObject* draggedSlider_ = nullptr;
};

void Canvas::OnEnable() {
  if (!engine().uiPointer()) engine().SetUiPointer(std::make_unique<CanvasPointer>(engine()));
  engine().AddCanvas(this);
}

}  // namespace kelvo
