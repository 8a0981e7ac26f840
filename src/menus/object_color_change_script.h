#pragma once
// Colours a panel's parts by their role in the current theme: button backgrounds, texts,
// shadows, back panels, icons and plain texts; at once when shown, with half-second fades
// on a theme change.
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class ObjectColorChangeScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  std::vector<Image*> buttonBackgrounds;
  std::vector<Text*> texts;
  std::vector<Image*> shadows;  // drop shadows: images under their card
  std::vector<Image*> backPanels;
  std::vector<Image*> icons;
  std::vector<Text*> normalTexts;

  void OnEnable() override;
  void OnDisable() override;
  void ChangeUIColor();
  void ChangeUiColorSlow();

 private:
  void Apply(bool slow);
  EventSubscription token_;
};

}  // namespace kelvo
