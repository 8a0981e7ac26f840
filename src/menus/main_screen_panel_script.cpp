/*
 * Runs the main screen: it answers the buttons, shows the next level and colours its own graphics.
 * Most buttons just raise OpenPanel with a panel type, while PLAY goes to Progress and the ranking
 * to the game services. Start sets the hint, the texts and the first colours; after that each
 * UIColorChange event runs ChangeUiColorSlow again, for as long as the component is enabled.
 */
#include "menus/main_screen_panel_script.h"

#include <string>

#include "state/game_events.h"
#include "state/game_services_account.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/theme_colors.h"

namespace kelvo {
namespace {
void Open(Engine& engine, PanelType p) {
  if (GameEvents* gameEvents = engine.Service<GameEvents>()) gameEvents->OpenPanel.Raise(p);
}
}  // namespace

// The current level must lie past the last one: with 200 levels, 200 is still to be played and 201
// means done. A missing Progress or a total of 0 counts as not done.
bool MainScreenPanelScript::AllLevelsDone(const Engine& engine) {
  const Progress* progress = engine.Service<Progress>();
  return progress && progress->totalLevels > 0 && progress->currentLevel > progress->totalLevels;
}

void MainScreenPanelScript::OnEnable() {
  // The graphics claimed here are the same ones that ChangeUiColorSlow colours; a graphic added to
  // one belongs in the other too.
  for (Image* b : backs) Claim(b);
  for (Graphic* i : icons) Claim(i);
  for (Graphic* g : {static_cast<Graphic*>(mainBack), static_cast<Graphic*>(referButtonBack),
                     static_cast<Graphic*>(userButtonBack), userImage})
    Claim(g);
  GameEvents* gameEvents = engine().Service<GameEvents>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (gameEvents)
    colorToken_ = gameEvents->UIColorChange.Subscribe([this] { ChangeUiColorSlow(); });
  if (playButton) {
    const float speed = settings ? settings->animationSpeed : 1;
    // Stops a scale animation still running from an earlier showing, so that two do not pull at
    // the same button.
    engine().tweens().StopFor(playButton);
    // The button grows from nothing, and OutBack carries it slightly past full size before it
    // settles.
    engine()
        .tweens()
        .Scale(*playButton, {1, 1, 1}, speed)
        .SetEase(Ease::OutBack)
        .From(Vec3{0, 0, 0});
  }
}

void MainScreenPanelScript::OnDisable() {
  colorToken_.Reset();
}

void MainScreenPanelScript::Start() {
  Progress* progress = engine().Service<Progress>();
  if (howToPlay) howToPlay->SetActive(progress && progress->firstTime);
  ShowProgress();
  ChangeUiColorSlow();
}

// Called from Start only, so the texts do not follow a later change of progress by themselves. A
// current level below 1 is shown as "LEVEL 1".
void MainScreenPanelScript::ShowProgress() {
  Progress* progress = engine().Service<Progress>();
  if (!progress) return;
  const bool done = AllLevelsDone(engine());
  if (levelText)
    levelText->text =
        done ? kAllDoneText : "LEVEL " + std::to_string(std::max(1, progress->currentLevel));
  if (playLabel) playLabel->text = done ? "LEVEL MAP" : "PLAY";
}

void MainScreenPanelScript::PlayButtonClick() {
  // After the last level there is nothing to play; the map shows what was won instead of a
  // button that does nothing.
  if (AllLevelsDone(engine())) {
    Open(engine(), PanelType::Levels);
    return;
  }
  if (Progress* progress = engine().Service<Progress>()) progress->Play();
}

void MainScreenPanelScript::SettingButtonClick() {
  Open(engine(), PanelType::Settings);
}
void MainScreenPanelScript::LevelButtonClick() {
  Open(engine(), PanelType::Levels);
}
void MainScreenPanelScript::HowToPlayButtonClick() {
  Open(engine(), PanelType::Tutorial);
}
void MainScreenPanelScript::ImageButtonClick() {
  Open(engine(), PanelType::IconPanel);
}
void MainScreenPanelScript::ReferPanelButtonClick() {
  Open(engine(), PanelType::Refer);
}
void MainScreenPanelScript::UserPanelButtonClick() {
  Open(engine(), PanelType::User);
}
// The ranking is shown by the game services account, not by a panel of the menu; without that
// service the click does nothing.
void MainScreenPanelScript::LeaderBoardOpenButtonClick() {
  if (auto* services = engine().Service<GameServicesAccount>()) services->ShowLeaderboard();
}

void MainScreenPanelScript::ChangeUiColorSlow() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  // Backs and icons use the two colours stored when the screen was built in the Dark theme, and
  // the theme's own shades otherwise.
  for (Image* b : backs) SetThemed(b, dark ? backsColor : theme->Medium());
  for (Graphic* i : icons) SetThemed(i, dark ? iconsColor : theme->Dark());
  SetThemed(mainBack, dark ? theme->DarkScreen() : theme->Dark());
  for (Image* b : {referButtonBack, userButtonBack})
    SetThemed(b, dark ? theme->DarkButton() : theme->Light());
  SetThemed(userImage, dark ? theme->DarkInk() : theme->Dark());
}

}  // namespace kelvo
