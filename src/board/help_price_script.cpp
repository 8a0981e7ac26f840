#include "board/help_price_script.h"

#include "online/api_manager.h"
#include "state/game_constants.h"
#include "state/game_manager.h"

namespace kelvo {

void HelpPriceScript::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    referredToken_ = gm->UpdateReferredTo.Subscribe([this] { UpdatePrice(); });
  UpdatePrice();
}

void HelpPriceScript::OnDisable() {
  referredToken_.Reset();
}

void HelpPriceScript::UpdatePrice() {
  if (priceText) priceText->text = PriceText(help);
  if (coin) coin->SetActive(!IsFree(help));
}

int HelpPriceScript::PriceOf(AbilityType help) {
  switch (help) {
    case AbilityType::TryAgain:
      return GameConstants::TRY_AGAIN_COINS;
    case AbilityType::Skip:
      return GameConstants::SKIP_COINS;
    default:
      return GameConstants::HELP_COINS;
  }
}

bool HelpPriceScript::IsFree(AbilityType help) {
  const int referred = ApiManager::Instance ? ApiManager::Instance->user.referredTo : 0;
  return referred >= static_cast<int>(help);
}

std::string HelpPriceScript::PriceText(AbilityType help) {
  return IsFree(help) ? "FREE" : std::to_string(PriceOf(help));
}

}  // namespace kelvo
