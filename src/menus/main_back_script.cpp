/*
 * Turns the GameManager's OpenPanel event into panels created from templates, and the back key
 * into a ClosePanel event for the last entry of panelTypes. It only raises that event and does not
 * remove the panel or its entry itself.
 */
#include "menus/main_back_script.h"

#include "platform/ui/ui_template.h"
#include "state/game_manager.h"
#include "state/panel_templates.h"

namespace kelvo {

const char* MainBackScript::TemplateFor(PanelType type) {
  const PanelTemplate* p = FindPanelTemplate(type, PanelScene::Menu);
  return p ? p->name : nullptr;
}

void MainBackScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // The stack belongs to the manager, so entries left from before must go or the back key would
  // close the wrong panel.
  gm->panelTypes.clear();
  openToken_ = gm->OpenPanel.Add([this](PanelType p) { OpenPanel(p); });
}

void MainBackScript::OnDisable() {
  if (GameManager::Instance && openToken_) GameManager::Instance->OpenPanel.Remove(openToken_);
  openToken_ = 0;
}

void MainBackScript::OpenPanel(PanelType num) {
  if (const char* name = TemplateFor(num)) CreateUiTemplate(engine(), name);
}

void MainBackScript::Update() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !engine().input().GetKeyDown(Key::Back)) return;
  // An empty stack neither quits nor asks: the consent panel cannot be backed out of.
  if (gm->panelTypes.empty() || gm->panelTypes.back() == PanelType::PersonalizeAds) return;
  gm->ClosePanel.Raise(gm->panelTypes.back());
}

}  // namespace kelvo
