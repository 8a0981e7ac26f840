#pragma once
// The level map's strip of chapter dots: one dot per chapter, scrolled so that the shown
// chapter's dot stands in the middle.
#include <string>

#include "platform/ui/ui.h"

namespace kelvo {

class LevelsOriginalScrollContentScript : public Component {
 public:
  GameObject* content = nullptr;                 // holds the dots, scrolls horizontally
  std::string chapterDot = "parts/Chapter Dot";  // the dot's template
  static constexpr float kDotStep = 95;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateLevelTile(int num);

 private:
  EventToken token_ = 0;
};

}  // namespace kelvo
