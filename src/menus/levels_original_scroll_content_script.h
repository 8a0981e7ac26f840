#pragma once
// The level map's row of chapter dots: one dot per chapter, standing still and centred
// between the arrows (the shown chapter's dot grows, the row never slides, so a finger finds
// every dot where it saw it).
#include <string>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class LevelsOriginalScrollContentScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  GameObject* content = nullptr;                 // holds the dots
  std::string chapterDot = "parts/Chapter Dot";  // the dot's template
  // Centre to centre; closer when the strip would not hold the row otherwise.
  static constexpr float kDotStep = 95;
  static constexpr float kSelectedScale = 1.5f;

  void OnEnable() override;
};

}  // namespace kelvo
