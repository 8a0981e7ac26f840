#include "board/help_price_script.h"

#include "state/game_constants.h"
#include "state/game_manager.h"
#include "state/referral_rewards.h"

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
  if (priceText) priceText->text = PriceText(engine(), help);
  if (coin) coin->SetActive(!IsFree(engine(), help));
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

bool HelpPriceScript::IsFree(const Engine& engine, AbilityType help) {
  const ReferralRewards* rewards = engine.Service<ReferralRewards>();
  return rewards && rewards->Frees(help);
}

std::string HelpPriceScript::PriceText(const Engine& engine, AbilityType help) {
  return IsFree(engine, help) ? "FREE" : std::to_string(PriceOf(help));
}

}  // namespace kelvo
