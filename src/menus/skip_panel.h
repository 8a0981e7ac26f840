#pragma once
// The tutorial's skip button: closes it at any page.
#include "platform/core/engine.h"

namespace kelvo {

class SkipPanel : public Component {
 public:
  void OnSkipClick();
};

}  // namespace kelvo
