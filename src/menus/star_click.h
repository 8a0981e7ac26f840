#pragma once
// The rate request's two answers. Neither plays a sound.
#include "platform/core/engine.h"

namespace kelvo {

class ComponentContext;

class StarClick : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  void RateNowButton();
  void NotNowButton();
};

}  // namespace kelvo
