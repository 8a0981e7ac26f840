#pragma once
// On a panel's root: stands on the panel stack while the panel is visible, and hides or
// removes the panel when ClosePanel names its type.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class DeactivateObjectScript : public Component {
 public:
  PanelType panelType = PanelType::None;
  bool destroyObject = true;

  void OnEnable() override;
  void OnDisable() override;
  void ClosePanel(PanelType panel);
  void DestroyObj();

 private:
  EventToken closeToken_ = 0;
};

}  // namespace kelvo
