#pragma once
// Shows the quick-erase button while the board offers it. Sits on an object that stays
// visible, so it keeps listening while the button is hidden.
#include "platform/core/engine.h"

namespace kelvo {

class EnableQuickEraseScript : public Component {
 public:
  GameObject* quickErase = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void UpdateQuickErase(bool active);

 private:
  EventSubscription token_;
};

}  // namespace kelvo
