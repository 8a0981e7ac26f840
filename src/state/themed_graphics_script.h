#pragma once
// Keeps every graphic of a panel or scene whose colour the design data names by role
// ("theme:dark") in the current theme: set when it becomes visible, faded over half a second
// on a theme change while it is visible. Graphics a themed widget colours itself are claimed
// by it and left alone.
#include <vector>

#include "platform/ui/ui.h"

namespace kelvo {

class ThemedGraphicsScript : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Recolor(bool slow);

 private:
  EventSubscription token_;
};

}  // namespace kelvo
