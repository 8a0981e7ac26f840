/*
 * Copies the coin count into a text, once on enabling and again at each CheckButtonText event
 * until OnDisable drops the subscription.
 */
#include "board/piggy_bank_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void PiggyBankScript::OnEnable() {
  if (!GameManager::Instance) return;
  token_ = GameManager::Instance->CheckButtonText.Subscribe([this] { CheckPiggyBankText(); });
  // The event reports later changes, so the count as it stands now is written here.
  CheckPiggyBankText();
}

void PiggyBankScript::OnDisable() {
  token_.Reset();
}

void PiggyBankScript::CheckPiggyBankText() {
  if (mainText && GameManager::Instance)
    mainText->text = std::to_string(GameManager::Instance->coins);
}

void PiggyBankScript::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<PiggyBankScript>().mainText = &ctx.NodeComponent<Text>("mainText");
}

}  // namespace kelvo
