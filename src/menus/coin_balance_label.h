#pragma once
// A coin balance label: "07" for 7, "1250" for 1250; follows every change of the balance.
#include <string>

#include "platform/ui/ui.h"

namespace kelvo {

class ComponentContext;

class CoinBalanceLabel : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  Text* coins = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateTexts();
  static std::string GetText(int a);

 private:
  EventSubscription token_;
};

}  // namespace kelvo
