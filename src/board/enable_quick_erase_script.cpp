/*
 * Switches the quickErase object on and off as GameManager's QuickEraseButton event says,
 * listening only while enabled; it starts hidden.
 */
#include "board/enable_quick_erase_script.h"

#include "state/game_manager.h"

namespace kelvo {

void EnableQuickEraseScript::Awake() {
  UpdateQuickErase(false);
}

void EnableQuickEraseScript::OnEnable() {
  // Without a GameManager nothing subscribes, and the button stays as it is.
  if (GameManager::Instance)
    token_ = GameManager::Instance->QuickEraseButton.Add(
        [this](bool active) { UpdateQuickErase(active); });
}

void EnableQuickEraseScript::OnDisable() {
  if (GameManager::Instance) GameManager::Instance->QuickEraseButton.Remove(token_);
  token_ = 0;
}

void EnableQuickEraseScript::UpdateQuickErase(bool active) {
  if (quickErase) quickErase->SetActive(active);
}

}  // namespace kelvo
