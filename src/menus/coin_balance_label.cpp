/*
 * Writes the coin balance into a text at each enabling and at each CheckButtonText event while
 * enabled, so whoever changes the balance must raise that event for a visible label to follow.
 */
#include "menus/coin_balance_label.h"

#include "state/game_events.h"
#include "state/progress.h"
#include "state/template_fields.h"

namespace kelvo {

void CoinBalanceLabel::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->CheckButtonText.Subscribe([this] { UpdateTexts(); });
  UpdateTexts();
}

void CoinBalanceLabel::OnDisable() {
  token_.Reset();
}

void CoinBalanceLabel::UpdateTexts() {
  if (const Progress* progress = engine().Service<Progress>(); coins && progress)
    coins->text = GetText(progress->coins);
}

// Pads to two digits: 0 gives "00", 9 gives "09" and 10 stays "10".
std::string CoinBalanceLabel::GetText(int a) {
  std::string text = a <= 9 ? "0" : "";
  return text.append(std::to_string(a));
}

void CoinBalanceLabel::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<CoinBalanceLabel>().coins = &ctx.NodeComponent<Text>("coins");
}

}  // namespace kelvo
