#pragma once
// The five-step difficulty selector of the settings; the highlighted step is the current one.
#include <array>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class DifficultyLevelScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  std::array<Image*, 5> backs{};  // VeryEasy to VeryHard
  std::array<Text*, 5> labels{};  // on the backs, inked to read on either colour
  Text* nameText = nullptr;       // the current step's name

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void ColorChange();
  void ActivateBacks(int level);
  void SelectDifficultyLevel(int a);
  static const char* Name(int level);

 private:
  EventSubscription token_;
};

}  // namespace kelvo
