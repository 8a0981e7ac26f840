#pragma once
// A block of one fixed chapter with its own 40 level buttons; blocks cycle through the dark
// tints of the six colour themes.
#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class Level;

class ChapterPopUp : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  int chapterNumber = 1;
  std::vector<Level*> levelButtons;
  Text* chapterText = nullptr;
  Image* line = nullptr;
  Image* background = nullptr;
  Sprite whiteSprite = Sprite::Of(Shape::RoundRectShadow);
  Sprite darkSprite = Sprite::Of(Shape::RoundRect);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void ColorChange();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
