#pragma once
// A development aid: writes a screenshot named after the scene, the width and the theme.
#include <string>

#include "platform/core/engine.h"

namespace kelvo {

class SceenCapture : public Component {
 public:
  void Capture();
  // "Assets/ScreenShots/<scene>_<width>_<theme>.png"
  std::string FileName() const;
};

}  // namespace kelvo
