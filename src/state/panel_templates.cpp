#include "state/panel_templates.h"

namespace kelvo {

namespace {
// The end and won panels wait for the last match to settle; the rate and reminder requests
// come after the won panel.
constexpr PanelTemplate kPanels[] = {
    {PanelType::Settings, "Settings Panel", true, true, 0},
    {PanelType::Tutorial, "Tutorial Panel", true, true, 0},
    {PanelType::Exit, "Exit Panel", true, false, 0},
    {PanelType::Levels, "LevelsOriginal", true, false, 0},
    {PanelType::IconPanel, "Icon Panel", true, false, 0},
    {PanelType::Refer, "Refer Panel", true, false, 0},
    {PanelType::User, "User Panel", true, false, 0},
    {PanelType::AskPanel, "Ask Signin", true, false, 0},
    {PanelType::GameEnd, "EndPanel", false, true, 0.3f},
    {PanelType::GameWon, "Game Won", false, true, 0.3f},
    {PanelType::GamePaused, "Pause Panel", false, true, 0},
    {PanelType::MiniShop, "Mini Level Panel", false, true, 0},
    {PanelType::RateApp, "Rate Panel", false, true, 1.3f},
    {PanelType::AskReminders, "Reminders Panel", false, true, 1.3f},
};
}  // namespace

const PanelTemplate* FindPanelTemplate(PanelType type, PanelScene scene) {
  for (const PanelTemplate& p : kPanels)
    if (p.type == type && (scene == PanelScene::Menu ? p.inMenu : p.inLevel)) return &p;
  return nullptr;
}

BackKey BackKeyFor(PanelType top, PanelScene scene) {
  // The consent panel cannot be backed out of; the end of a level leaves it.
  if (scene == PanelScene::Menu && top == PanelType::PersonalizeAds) return BackKey::Ignore;
  if (scene == PanelScene::Level && (top == PanelType::GameEnd || top == PanelType::GameWon))
    return BackKey::Home;
  return BackKey::Close;
}

}  // namespace kelvo
