/*
 * Stores a single answer per panel: the first call of Answer that finds the settings wins, and
 * later ones do nothing. That lets OnDisable say no every time without undoing a button's yes.
 */
#include "menus/ask_reminders_panel.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"

namespace kelvo {

namespace {
void Close(Engine& engine) {
  if (GameEvents* gameEvents = engine.Service<GameEvents>())
    gameEvents->ClosePanel.Raise(PanelType::AskReminders);
}
}  // namespace

void AskRemindersPanel::YesButton() {
  // Answering comes before closing: if closing disables the panel, the no from OnDisable would
  // otherwise get in first.
  Answer(true);
  Close(engine());
}

void AskRemindersPanel::NoButton() {
  Answer(false);
  Close(engine());
}

void AskRemindersPanel::OnDisable() {
  Answer(false);
}

void AskRemindersPanel::Answer(bool on) {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (answered_ || !settings) return;
  answered_ = true;
  settings->SaveReminders(on);
}

void AskRemindersPanel::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<AskRemindersPanel>();
  ClickingButton(ctx.Node("yesButton")).onClick.Add([&c] { c.YesButton(); });
  ClickingButton(ctx.Node("noButton")).onClick.Add([&c] { c.NoButton(); });
}

}  // namespace kelvo
