/*
 * Keeps the coin text equal to the game manager's coins, following CheckButtonText while enabled.
 */
#include "board/piggy_bank_script.h"

#include "state/game_manager.h"

namespace kelvo {

void PiggyBankScript::OnEnable() {
  if (!GameManager::Instance) return;
  token_ = GameManager::Instance->CheckButtonText.Add([this] { CheckPiggyBankText(); });
  // Raises missed while disabled are made up for by writing the text at once.
  CheckPiggyBankText();
}

void PiggyBankScript::OnDisable() {
  if (GameManager::Instance && token_) GameManager::Instance->CheckButtonText.Remove(token_);
  token_ = 0;
}

void PiggyBankScript::CheckPiggyBankText() {
  if (mainText && GameManager::Instance)
    mainText->text = std::to_string(GameManager::Instance->coins);
}

}  // namespace kelvo
