#pragma once
// The bottom bar's undo button.
#include "platform/core/engine.h"

namespace kelvo {

class Undo : public Component {
 public:
  void OnUndoClick();
};

}  // namespace kelvo
