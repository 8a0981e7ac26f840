#pragma once
// The offer panel's watch-ad button.
#include "platform/core/engine.h"

namespace kelvo {

class AdShowButtonScript : public Component {
 public:
  // No ad ready: nothing happens but a load, and the panel stays open to try again.
  void OnButtonClick();
};

}  // namespace kelvo
