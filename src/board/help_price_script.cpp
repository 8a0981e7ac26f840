/*
 * Keeps the label of a help's button showing its price or FREE, with the coin hidden while the
 * help is free. The label is refreshed on enabling and at each ReferralsChanged event until it is
 * disabled. The price and the free check are static, so code that charges for a help can use the
 * same rules as the label.
 */
#include "board/help_price_script.h"

#include "state/game_constants.h"
#include "state/game_events.h"
#include "state/referral_rewards.h"
#include "state/template_fields.h"

namespace kelvo {

void HelpPriceScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    referredToken_ = gameEvents->ReferralsChanged.Subscribe([this] { UpdatePrice(); });
  UpdatePrice();
}

void HelpPriceScript::OnDisable() {
  referredToken_.Reset();
}

void HelpPriceScript::UpdatePrice() {
  if (priceText) priceText->text = PriceText(engine(), help);
  if (coin) coin->SetActive(!IsFree(engine(), help));
}

// TryAgain and Skip have prices of their own; any other value, None included, costs HELP_COINS, so
// a new ability gets that price unless it is given a case.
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

// Without the rewards service nothing is free.
bool HelpPriceScript::IsFree(const Engine& engine, AbilityType help) {
  const ReferralRewards* rewards = engine.Service<ReferralRewards>();
  return rewards && rewards->Frees(help);
}

std::string HelpPriceScript::PriceText(const Engine& engine, AbilityType help) {
  return IsFree(engine, help) ? "FREE" : std::to_string(PriceOf(help));
}

// On the text that shows the price, or naming it in priceText; coin names the coin beside it.
void HelpPriceScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<HelpPriceScript>();
  const std::string help = ctx.Required("help");
  const std::pair<const char*, AbilityType> helps[] = {{"Undo", AbilityType::Undo},
                                                       {"Shuffle", AbilityType::Shuffle},
                                                       {"Hint", AbilityType::Hint},
                                                       {"TryAgain", AbilityType::TryAgain},
                                                       {"Skip", AbilityType::Skip}};
  const auto* found = std::find_if(std::begin(helps), std::end(helps),
                                   [&help](const auto& h) { return help == h.first; });
  // Names must match exactly, case included. Failing here keeps a misspelt help from staying None,
  // which would show the common price.
  if (found == std::end(helps)) throw TemplateFault{"bad help '" + help + "'"};
  c.help = found->second;
  c.priceText = ctx.OptionalNodeComponent<Text>("priceText");
  // With no priceText named, the Text on this object itself is used.
  if (!c.priceText) c.priceText = ctx.object().GetComponent<Text>();
  if (!c.priceText) throw TemplateFault{"no text for the price"};
  c.coin = ctx.OptionalNode("coin");
}

}  // namespace kelvo
