#pragma once
// The offer panel's line that names what watching the ad buys.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class MiniShoppanelScript : public Component {
 public:
  Text* itemText = nullptr;

  // Shown: the text follows GameEvents::adFor; any other reason keeps the design's text.
  void OnEnable() override;
};

}  // namespace kelvo
