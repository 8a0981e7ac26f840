#pragma once
// The rate request's two answers. Neither plays a sound.
#include "platform/core/engine.h"

namespace kelvo {

class StarClick : public Component {
 public:
  void RateNowButton();
  void NotNowButton();
};

}  // namespace kelvo
