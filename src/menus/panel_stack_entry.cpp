/*
 * Registers a panel with the shared panels list in GameEvents while it is enabled, and takes it
 * off the screen in Leave.
 */
#include "menus/panel_stack_entry.h"

#include "state/game_events.h"
#include "state/template_fields.h"

namespace kelvo {

void PanelStackEntry::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>()) gameEvents->panels.Show(*this);
}

void PanelStackEntry::OnDisable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->panels.StopListening(*this);
}

void PanelStackEntry::Leave() {
  // A panel that is not destroyed is only switched off, so the same object can be shown again.
  if (destroyObject) {
    engine().Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

void PanelStackEntry::FromTemplate(ComponentContext& ctx) {
  WithPanelType<PanelStackEntry>(ctx).destroyObject = ctx.Bool("destroyObject", true);
}

}  // namespace kelvo
