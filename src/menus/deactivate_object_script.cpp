/*
 * Keeps a component on the panel stack from enable to disable; leaving then destroys its object
 * or, when the template sets destroyObject to false, only deactivates it, so that the same object
 * can be shown again.
 */
#include "menus/deactivate_object_script.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void DeactivateObjectScript::OnEnable() {
  if (GameManager::Instance) GameManager::Instance->panels.Show(*this);
}

void DeactivateObjectScript::OnDisable() {
  if (GameManager::Instance) GameManager::Instance->panels.StopListening(*this);
}

void DeactivateObjectScript::Leave() {
  if (destroyObject) {
    engine().Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

void DeactivateObjectScript::FromTemplate(ComponentContext& ctx) {
  WithPanelType<DeactivateObjectScript>(ctx).destroyObject = ctx.Bool("destroyObject", true);
}

}  // namespace kelvo
