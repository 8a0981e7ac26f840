#include "state/panel_switcher.h"

#include <string>

#include "platform/ui/ui_template.h"
#include "state/game_manager.h"
#include "state/player_settings.h"

namespace kelvo {

void PanelSwitcher::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  gm->panels.Clear();
  openToken_ = gm->OpenPanel.Subscribe([this](PanelType p) { OpenPanel(p); });
}

void PanelSwitcher::OnDisable() {
  openToken_.Reset();
}

void PanelSwitcher::OpenPanel(PanelType type) {
  const PanelTemplate* panel = FindPanelTemplate(type, scene_);
  if (!panel) return;
  if (panel->delay <= 0) {
    CreateUiTemplate(engine(), panel->name);
    return;
  }
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  const float s = settings ? settings->animationSpeed : 1;
  Invoke(std::string("Open ") + panel->name, panel->delay * s,
         [this, name = panel->name] { CreateUiTemplate(engine(), name); });
}

void PanelSwitcher::Update() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !engine().input().GetKeyDown(Key::Back)) return;
  const std::optional<PanelType> top = gm->panels.Top();
  if (!top) {
    // An empty menu neither quits nor asks; a level pauses.
    if (scene_ == PanelScene::Level) OpenPanel(PanelType::GamePaused);
    return;
  }
  switch (BackKeyFor(*top, scene_)) {
    case BackKey::Close:
      gm->ClosePanel.Raise(*top);
      break;
    case BackKey::Home:
      engine().LoadScene(0);
      break;
    case BackKey::Ignore:
      break;
  }
}

}  // namespace kelvo
