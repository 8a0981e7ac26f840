/*
 * Shows or hides the quickErase object as the QuickEraseButton event says, starting hidden; the
 * subscription is held from OnEnable to OnDisable.
 */
#include "board/enable_quick_erase_script.h"

#include "state/game_events.h"

namespace kelvo {

void EnableQuickEraseScript::Awake() {
  UpdateQuickErase(false);
}

void EnableQuickEraseScript::OnEnable() {
  if (engine().Service<GameEvents>())
    token_ = engine().Service<GameEvents>()->QuickEraseButton.Subscribe(
        [this](bool active) { UpdateQuickErase(active); });
}

void EnableQuickEraseScript::OnDisable() {
  token_.Reset();
}

void EnableQuickEraseScript::UpdateQuickErase(bool active) {
  if (quickErase) quickErase->SetActive(active);
}

}  // namespace kelvo
