#include "board/enable_quick_erase_script.h"

#include "state/game_manager.h"

namespace kelvo {

void EnableQuickEraseScript::Awake() {
  UpdateQuickErase(false);
}

void EnableQuickEraseScript::OnEnable() {
  if (GameManager::Instance)
    token_ = GameManager::Instance->QuickEraseButton.Subscribe(
        [this](bool active) { UpdateQuickErase(active); });
}

void EnableQuickEraseScript::OnDisable() {
  token_.Reset();
}

void EnableQuickEraseScript::UpdateQuickErase(bool active) {
  if (quickErase) quickErase->SetActive(active);
}

}  // namespace kelvo
