#pragma once
// The bottom bar's hint button.
#include "platform/core/engine.h"

namespace kelvo {

class Hint : public Component {
 public:
  void OnHintClicked();
};

}  // namespace kelvo
