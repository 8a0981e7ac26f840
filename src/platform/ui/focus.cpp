/*
 * Moves a keyboard focus over the usable controls on screen and draws a ring round the focused
 * one. Update reads the keys, Move picks the next target from Candidates, Press activates it and
 * PlaceRing fits the ring to it. The focus is stored as an object id and looked up among the
 * candidates each time, so a control that is hidden, blocked or disabled stops being focused
 * without being told. While field_ is available, the arrow keys that reach it move its own cursor
 * instead, and Tab hands control back to the ring.
 */
#include "platform/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/input_field.h"
#include "platform/ui/ui_builder.h"

namespace kelvo {
namespace {

constexpr int kRingOrder = 2000;  // above every panel and the house ad

bool Takes(const GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  // The first of the three components found decides alone: a disabled Button rules the object out
  // even if it also has a Slider.
  if (auto* b = o.GetComponent<Button>()) return b->interactable;
  if (auto* s = o.GetComponent<Slider>()) return s->interactable;
  if (auto* f = o.GetComponent<InputField>()) return f->interactable;
  return false;
}

bool Blocked(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* g = p->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return true;
  return false;
}

void Collect(GameObject& o, std::vector<GameObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (Takes(o) && !Blocked(o)) out.push_back(&o);
  // A nested canvas is left out here because Candidates ranks canvases by their own sorting order.
  for (GameObject* c : o.children())
    if (!c->GetComponent<Canvas>()) Collect(*c, out);
}

Rect ScreenRectOf(const GameObject& o) {
  UiPlacement p;
  return PlaceUi(o, p) ? p.ScreenRect() : Rect{};
}

}  // namespace

void FocusNavigator::Awake() {
  ringRoot_ = &CreateCanvas(engine(), "FocusRingCanvas", kRingOrder, &gameObject());
  ring_ = &CreateUi(engine(), "FocusRing", *ringRoot_, {0, 0}, {0, 0}, {10, 10});
  ring_->rect()->pivot = {0, 0};
  Image& img = AddImage(*ring_, {1, 0.62f, 0.1f, 1}, Sprite::Of(Shape::Ring), 36);
  img.raycastTarget = false;
  ringRoot_->SetActive(false);
}

std::vector<GameObject*> FocusNavigator::Candidates() const {
  std::vector<std::pair<int, GameObject*>> canvases;
  for (Component* c : engine().canvases())
    if (&c->gameObject() != ringRoot_)
      canvases.emplace_back(static_cast<Canvas*>(c)->sortingOrder, &c->gameObject());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<GameObject*> out;
  for (auto& [order, root] : canvases) {
    Collect(*root, out);
    // Only what is on screen: a panel sliding in still counts, one parked off screen does not.
    std::erase_if(out, [this](GameObject* o) {
      const Rect r = ScreenRectOf(*o);
      return r.Width() <= 0 || r.max.x < 0 || r.max.y < 0 || r.min.x > engine().screenWidth() ||
             r.min.y > engine().screenHeight();
    });
    // The topmost canvas with something to focus supplies the whole list, so the ring does not
    // reach controls on the canvases below it.
    if (!out.empty()) break;
  }
  // Reading order: rows from the top (centres within a third of a row), then left to right.
  std::vector<std::pair<Rect, GameObject*>> placed;
  for (GameObject* o : out) placed.emplace_back(ScreenRectOf(*o), o);
  std::stable_sort(placed.begin(), placed.end(), [](auto& a, auto& b) {
    const float ay = a.first.Center().y, by = b.first.Center().y;
    // With heights 60 and 90 the tolerance is 20: centres at y 100 and 115 share a row and sort by
    // x, while 100 and 125 are separate rows.
    const float tolerance = std::min(a.first.Height(), b.first.Height()) / 3;
    if (std::fabs(ay - by) > tolerance) return ay < by;
    return a.first.Center().x < b.first.Center().x;
  });
  out.clear();
  for (auto& [r, o] : placed) out.push_back(o);
  return out;
}

GameObject* FocusNavigator::focused() const {
  if (!focusedId_) return nullptr;
  for (GameObject* o : Candidates())
    if (o->id() == focusedId_) return o;
  return nullptr;
}

void FocusNavigator::Update() {
  Input& in = engine().input();
  const bool field = field_ && field_->Available();
  if (field_ && !field) field_->HideCursor();
  // Most frames bring no key: the ring only follows what it is on.
  if (!in.AnyKeyDown()) {
    PlaceRing();
    return;
  }
  // A text field that has the typing keeps the sideways arrows and Space for its text.
  const bool typing = in.textFocus() != 0;
  for (Key k : {Key::Tab, Key::BackTab, Key::Up, Key::Down, Key::Left, Key::Right}) {
    if (typing && (k == Key::Left || k == Key::Right)) continue;
    if (!in.GetKeyDown(k)) continue;
    const bool tab = k == Key::Tab || k == Key::BackTab;
    if (field && !tab) {
      // Only one of the two cursors shows at a time: an arrow given to the field drops the ring's
      // focus, and Tab hides the field's cursor.
      focusedId_ = 0;
      field_->MoveCursor(k);
      continue;
    }
    if (field) field_->HideCursor();
    Move(k);
    // The typing follows the ring: onto the field it reached, away from one it left.
    GameObject* now = focused();
    if (InputField* f = now ? now->GetComponent<InputField>() : nullptr)
      f->Focus();
    else if (now)
      in.SetTextFocus(0);
  }
  if (in.GetKeyDown(Key::Enter) || (!typing && in.GetKeyDown(Key::Space))) {
    // The field's cursor is asked only when the ring is on nothing.
    if (focused() || !field || !field_->TakeAtCursor()) Press();
  }
  PlaceRing();
}

void FocusNavigator::Move(Key key) {
  const std::vector<GameObject*> all = Candidates();
  if (all.empty()) return;
  GameObject* current = focused();
  if (!current) {
    // With nothing focused, the key only puts the ring on the first candidate; its direction does
    // not count yet.
    focusedId_ = all.front()->id();
    return;
  }
  if (auto* s = current->GetComponent<Slider>(); s && (key == Key::Left || key == Key::Right)) {
    s->Step(key == Key::Right ? 1 : -1);
    return;
  }
  const auto at = std::find(all.begin(), all.end(), current) - all.begin();
  const auto n = static_cast<long>(all.size());
  if (key == Key::Tab || key == Key::BackTab) {
    // Adding n before the second remainder keeps the index from going negative: with five
    // candidates, BackTab at 0 gives (-1 + 5) % 5 = 4, and Tab at 4 gives 0.
    focusedId_ = all[((at + (key == Key::Tab ? 1 : -1)) % n + n) % n]->id();
    return;
  }
  // The nearest candidate that way, sideways distance counting double.
  const Vec2 from = ScreenRectOf(*current).Center();
  // Screen y grows downwards, so Up is negative.
  const Vec2 dir = key == Key::Up     ? Vec2{0, -1}
                   : key == Key::Down ? Vec2{0, 1}
                   : key == Key::Left ? Vec2{-1, 0}
                                      : Vec2{1, 0};
  GameObject* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (GameObject* o : all) {
    if (o == current) continue;
    const Vec2 c = ScreenRectOf(*o).Center();
    const float along = (c.x - from.x) * dir.x + (c.y - from.y) * dir.y;
    const float side = std::fabs((c.x - from.x) * dir.y) + std::fabs((c.y - from.y) * dir.x);
    if (along <= 1) continue;
    // Going right, a candidate 100 along and 10 aside scores 120 and beats one 60 along and 40
    // aside, which scores 140.
    const float score = along + 2 * side;
    if (score < bestScore) bestScore = score, best = o;
  }
  if (best) focusedId_ = best->id();
}

void FocusNavigator::Press() {
  GameObject* o = focused();
  if (!o) return;
  if (auto* f = o->GetComponent<InputField>()) f->Focus();
  if (auto* b = o->GetComponent<Button>(); b && b->interactable) b->Click();
}

void FocusNavigator::PlaceRing() {
  GameObject* o = focused();
  if (!o) {
    // Forgetting the id keeps the ring from jumping back if the same object becomes available
    // again later.
    focusedId_ = 0;
    if (ringRoot_->activeSelf()) ringRoot_->SetActive(false);
    return;
  }
  if (!ringRoot_->activeSelf()) ringRoot_->SetActive(true);
  const Rect r = ScreenRectOf(*o);
  const float k = 1 / Canvas::Scale(engine());
  const float pad = 14;
  RectTransform& t = *ring_->rect();
  // Screen pixels become canvas units, and y is flipped to count from the bottom edge. At scale 2,
  // a control from x 100 to 300 gives a left edge of 50 - 14 = 36 and a width of 100 + 28 = 128.
  t.anchoredPosition = {r.min.x * k - pad, (engine().screenHeight() - r.max.y) * k - pad};
  t.sizeDelta = {r.Width() * k + 2 * pad, r.Height() * k + 2 * pad};
}

}  // namespace kelvo
