/*
 * Turns requests to open a panel, and presses of the Back key, into UI templates created for the
 * level. While enabled it listens to the game manager's OpenPanel event. A template with a delay
 * is created later through Invoke, and Back acts on the last entry of the manager's panelTypes
 * list.
 */
#include "board/canvas_panels.h"

#include <string>

#include "platform/ui/ui_template.h"
#include "state/game_manager.h"
#include "state/panel_templates.h"

namespace kelvo {

CanvasPanels::Entry CanvasPanels::EntryFor(PanelType type) {
  const PanelTemplate* p = FindPanelTemplate(type, PanelScene::Level);
  return p ? Entry{p->name, p->delay} : Entry{nullptr, 0};
}

void CanvasPanels::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  gm->panelTypes.clear();
  openToken_ = gm->OpenPanel.Add([this](PanelType p) { OpenPanel(p); });
}

void CanvasPanels::OnDisable() {
  if (GameManager::Instance && openToken_) GameManager::Instance->OpenPanel.Remove(openToken_);
  openToken_ = 0;
}

void CanvasPanels::OpenPanel(PanelType num) {
  const Entry entry = EntryFor(num);
  if (!entry.templateName) return;
  if (entry.delay <= 0) {
    CreateUiTemplate(engine(), entry.templateName);
    return;
  }
  // The wait scales with the animation speed: a 0.5 s delay at speed 2 lasts 1 s.
  const float s = GameManager::Instance ? GameManager::Instance->animationSpeed : 1;
  Invoke(std::string("Open ") + entry.templateName, entry.delay * s,
         [this, name = entry.templateName] { CreateUiTemplate(engine(), name); });
}

void CanvasPanels::Update() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !engine().input().GetKeyDown(Key::Back)) return;
  if (gm->panelTypes.empty()) {
    OpenPanel(PanelType::GamePaused);
    return;
  }
  const PanelType top = gm->panelTypes.back();
  // On these two panels Back leaves for scene 0; other panels are asked to close.
  if (top == PanelType::GameEnd || top == PanelType::GameWon) {
    engine().LoadScene(0);
  } else {
    gm->ClosePanel.Raise(top);
  }
}

}  // namespace kelvo
