#pragma once
// The coin counter of the bottom bar.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class PiggyBankScript : public Component {
 public:
  Text* mainText = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void CheckPiggyBankText();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
