#pragma once
// The game's title, one label per letter, each in the dark tint of a different colour theme,
// in a new order whenever it is shown and on every theme change.
#include <array>
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class TitleColorChange : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  std::vector<Image*> backs;
  std::vector<Text*> letters;  // at most 6
  std::array<int, 6> nums{0, 1, 2, 3, 4, 5};

  void OnEnable() override;
  void OnDisable() override;
  void ChangeUIColor();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
