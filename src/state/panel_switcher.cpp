/*
 * Listens for the hub's OpenPanel event while enabled and creates the matching panel from its
 * template, at once or after a delay. Its Update turns a back key press into a close request for
 * the top panel, a return to scene 0, or a pause.
 */
#include "state/panel_switcher.h"

#include <string>

#include "platform/ui/ui_template.h"
#include "state/game_events.h"
#include "state/player_settings.h"

namespace kelvo {

void PanelSwitcher::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents) return;
  // Entries left on the hub would otherwise count as the top panel in Update.
  gameEvents->panels.Clear();
  openToken_ = gameEvents->OpenPanel.Subscribe([this](PanelType p) { OpenPanel(p); });
}

void PanelSwitcher::OnDisable() {
  openToken_.Reset();
}

void PanelSwitcher::OpenPanel(PanelType type) {
  const PanelTemplate* panel = FindPanelTemplate(type, scene_);
  // A type this scene does not open is ignored, such as Exit in a level.
  if (!panel) return;
  if (panel->delay <= 0) {
    CreateUiTemplate(engine(), panel->name);
    return;
  }
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  const float s = settings ? settings->animationSpeed : 1;
  // The speed is a multiplier, so larger is slower: 0.3 at 2 waits 0.6 seconds.
  Invoke(std::string("Open ") + panel->name, panel->delay * s,
         [this, name = panel->name] { CreateUiTemplate(engine(), name); });
}

void PanelSwitcher::Update() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents || !engine().input().GetKeyDown(Key::Back)) return;
  const std::optional<PanelType> top = gameEvents->panels.Top();
  if (!top) {
    // An empty menu neither quits nor asks; a level pauses.
    if (scene_ == PanelScene::Level) OpenPanel(PanelType::GamePaused);
    return;
  }
  switch (BackKeyFor(*top, scene_)) {
    case BackKey::Close:
      gameEvents->ClosePanel.Raise(*top);
      break;
    case BackKey::Home:
      engine().LoadScene(0);
      break;
    case BackKey::Ignore:
      break;
  }
}

}  // namespace kelvo
