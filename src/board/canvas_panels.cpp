#include "board/canvas_panels.h"

#include "platform/ui/ui_template.h"
#include "state/game_manager.h"

namespace kelvo {

CanvasPanels::Entry CanvasPanels::EntryFor(PanelType type) {
  switch (type) {
    case PanelType::GameEnd:
      return {"EndPanel", 0.3f};
    case PanelType::GameWon:
      return {"Game Won", 0.3f};
    case PanelType::GamePaused:
      return {"Pause Panel", 0};
    case PanelType::Settings:
      return {"Settings Panel", 0};
    case PanelType::MiniShop:
      return {"Mini Level Panel", 0};
    case PanelType::Tutorial:
      return {"Tutorial Panel", 0};
    case PanelType::RateApp:
      return {"Rate Panel", 1.3f};
    case PanelType::AskReminders:
      return {"Reminders Panel", 1.3f};
    default:
      return {nullptr, 0};
  }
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
  const float s = GameManager::Instance ? GameManager::Instance->animationSpeed : 1;
  switch (num) {
    case PanelType::GameEnd:
      Invoke("OpenGameEndPanel", entry.delay * s, [this] { OpenGameEndPanel(); });
      break;
    case PanelType::GameWon:
      Invoke("OpenGameWonPanel", entry.delay * s, [this] { OpenGameWonPanel(); });
      break;
    case PanelType::RateApp:
      Invoke("OpenRateAppPanel", entry.delay * s, [this] { OpenRateAppPanel(); });
      break;
    case PanelType::AskReminders:
      Invoke("OpenRemindersPanel", entry.delay * s,
             [this, name = entry.templateName] { CreateUiTemplate(engine(), name); });
      break;
    default:
      CreateUiTemplate(engine(), entry.templateName);
  }
}

void CanvasPanels::OpenGameEndPanel() {
  CreateUiTemplate(engine(), "EndPanel");
}
void CanvasPanels::OpenGameWonPanel() {
  CreateUiTemplate(engine(), "Game Won");
}
void CanvasPanels::OpenRateAppPanel() {
  CreateUiTemplate(engine(), "Rate Panel");
}

void CanvasPanels::Update() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !engine().input().GetKeyDown(Key::Back)) return;
  if (gm->panelTypes.empty()) {
    OpenPanel(PanelType::GamePaused);
    return;
  }
  const PanelType top = gm->panelTypes.back();
  if (top == PanelType::GameEnd || top == PanelType::GameWon) {
    engine().LoadScene(0);
  } else {
    gm->ClosePanel.Raise(top);
  }
}

}  // namespace kelvo
