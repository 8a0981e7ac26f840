#pragma once
// A label with a colour of its own for the Dark theme and one for the others.
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class LargeTextUIColor : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  Text* largeText = nullptr;
  Color darkText, whiteText;

  void OnEnable() override;
  void OnDisable() override;
  void ChangeColor();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
