#pragma once
// The coin counter of the bottom bar.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class CoinCounter : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  Text* mainText = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void CheckPiggyBankText();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
