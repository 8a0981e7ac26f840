/*
 * Each helper creates an object or adds one component, fills in its public fields and returns a
 * reference, so the caller can adjust the rest in place.
 */
#include "platform/ui/ui_builder.h"

namespace kelvo {

GameObject& CreateCanvas(Engine& e, std::string name, int sortingOrder, GameObject* parent) {
  GameObject& o = e.CreateObject(std::move(name), parent);
  o.AddRectTransform().Stretch();
  o.AddComponent<Canvas>().sortingOrder = sortingOrder;
  return o;
}

GameObject& CreateUi(Engine& e, std::string name, GameObject& parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
  GameObject& o = e.CreateObject(std::move(name), &parent);
  RectTransform& r = o.AddRectTransform();
  r.SetAnchor(anchor);
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return o;
}

Image& AddImage(GameObject& o, Color color, Sprite sprite, float radius) {
  auto& img = o.AddComponent<Image>();
  img.color = color;
  img.sprite = sprite;
  img.cornerRadius = radius;
  return img;
}

Text& AddText(GameObject& o, std::string text, float fontSize, Color color) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

// Adds a Button without looking for one already on the object, as EnsureButton does, so call it
// once per object. Further handlers go through the returned button's onClick.
Button& AddButton(GameObject& o, std::function<void()> onClick) {
  auto& b = o.AddComponent<Button>();
  b.onClick.Add(std::move(onClick));
  return b;
}

}  // namespace kelvo
