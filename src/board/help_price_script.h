#pragma once
// What a help costs, on its button before it is paid: the price in coins, or FREE once the
// player has referred enough others. A help's price and when it is free live here.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class HelpPriceScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  // The help, by the referral reward that makes it free (Undo, Shuffle, Hint, TryAgain, Skip).
  AbilityType help = AbilityType::None;
  Text* priceText = nullptr;
  GameObject* coin = nullptr;  // the coin beside the price, hidden while the help is free

  void OnEnable() override;
  void OnDisable() override;
  void UpdatePrice();

  static int PriceOf(AbilityType help);
  static bool IsFree(const Engine& engine, AbilityType help);
  // "FREE" or the price.
  static std::string PriceText(const Engine& engine, AbilityType help);

 private:
  EventSubscription referredToken_;
};

}  // namespace kelvo
