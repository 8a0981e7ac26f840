/*
 * Keeps a text showing the player's coin total, rewriting it whenever CheckButtonText is raised
 * while the component is enabled.
 */
#include "board/coin_counter.h"

#include "state/game_events.h"
#include "state/progress.h"
#include "state/template_fields.h"

namespace kelvo {

void CoinCounter::OnEnable() {
  if (!engine().Service<GameEvents>()) return;
  token_ =
      engine().Service<GameEvents>()->CheckButtonText.Subscribe([this] { CheckPiggyBankText(); });
  // Changes announced while this was disabled went unheard, so the text is brought up to date now.
  CheckPiggyBankText();
}

void CoinCounter::OnDisable() {
  token_.Reset();
}

void CoinCounter::CheckPiggyBankText() {
  if (const Progress* progress = engine().Service<Progress>(); mainText && progress)
    mainText->text = std::to_string(progress->coins);
}

void CoinCounter::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<CoinCounter>().mainText = &ctx.NodeComponent<Text>("mainText");
}

}  // namespace kelvo
