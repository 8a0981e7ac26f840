/*
 * Turns the hub's OpenPanel events into panels built from templates, and the back key into a
 * ClosePanel event. The hub's panelTypes stack is emptied on enable; Update reads its last entry
 * to learn which panel is on top and leaves the closing to whoever listens for that type.
 */
#include "menus/main_back_script.h"

#include "platform/ui/ui_template.h"
#include "state/game_manager.h"

namespace kelvo {

const char* MainBackScript::TemplateFor(PanelType type) {
  switch (type) {
    case PanelType::Settings:
      return "Settings Panel";
    case PanelType::Exit:
      return "Exit Panel";
    case PanelType::Tutorial:
      return "Tutorial Panel";
    case PanelType::Levels:
      return "LevelsOriginal";
    case PanelType::IconPanel:
      return "Icon Panel";
    case PanelType::Refer:
      return "Refer Panel";
    case PanelType::User:
      return "User Panel";
    case PanelType::AskPanel:
      return "Ask Signin";
    default:
      return nullptr;
  }
}

void MainBackScript::OnEnable() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  // Types left from an earlier screen would make the back key close panels that are no longer
  // there.
  gm->panelTypes.clear();
  openToken_ = gm->OpenPanel.Add([this](PanelType p) { OpenPanel(p); });
}

void MainBackScript::OnDisable() {
  if (GameManager::Instance && openToken_) GameManager::Instance->OpenPanel.Remove(openToken_);
  openToken_ = 0;
}

void MainBackScript::OpenPanel(PanelType num) {
  // A type without a template gives null here and is passed over without a panel.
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
