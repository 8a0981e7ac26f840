#pragma once
// Short-hands for building UI trees in code (scenes and panel templates).
#include <functional>
#include <string>

#include "platform/ui/ui.h"

namespace kelvo {

GameObject& CreateCanvas(Engine& e, std::string name, int sortingOrder,
                         GameObject* parent = nullptr);
// A UI object anchored at anchor (0..1 of its parent), offset by pos, of the given size.
GameObject& CreateUi(Engine& e, std::string name, GameObject& parent, Vec2 anchor, Vec2 pos,
                     Vec2 size);
Image& AddImage(GameObject& o, Color color, Sprite sprite = Sprite::Of(Shape::RoundRect),
                float radius = 24);
Text& AddText(GameObject& o, std::string text, float fontSize, Color color);
Button& AddButton(GameObject& o, std::function<void()> onClick);

}  // namespace kelvo
