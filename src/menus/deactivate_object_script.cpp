/*
 * Ties a panel's life to the ClosePanel event. Enabling pushes its type on the shared panelTypes
 * stack and subscribes; a close of that type undoes both, then destroys or hides the object.
 */
#include "menus/deactivate_object_script.h"

#include <algorithm>

#include "state/game_manager.h"

namespace kelvo {

void DeactivateObjectScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  gm->panelTypes.push_back(panelType);
  closeToken_ = gm->ClosePanel.Add([this](PanelType p) { ClosePanel(p); });
}

void DeactivateObjectScript::OnDisable() {
  // A panel hidden or unloaded without being closed must not hear later closes.
  if (GameManager::Instance && closeToken_) GameManager::Instance->ClosePanel.Remove(closeToken_);
  closeToken_ = 0;
}

void DeactivateObjectScript::ClosePanel(PanelType panel) {
  if (panel != panelType) return;
  GameManager* gm = GameManager::Instance;
  if (gm) {
    gm->ClosePanel.Remove(closeToken_);
    // Zeroed so that OnDisable, which hiding the panel leads to, does not remove the subscription
    // again.
    closeToken_ = 0;
    auto& stack = gm->panelTypes;
    // Searched for by type, as the panel being closed need not be on top.
    if (auto it = std::find(stack.begin(), stack.end(), panelType); it != stack.end())
      stack.erase(it);
  }
  DestroyObj();
}

void DeactivateObjectScript::DestroyObj() {
  if (destroyObject) {
    engine().Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace kelvo
