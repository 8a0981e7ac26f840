/*
 * Shows the stored difficulty on five back and label pairs and stores a new one when a button is
 * clicked. Start, a theme change and a click all end in ActivateBacks, which repaints the whole
 * row from one level index, so no step remembers whether it is lit. PlayerSettings holds the
 * lasting value.
 */
#include "menus/difficulty_level_script.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

const char* DifficultyLevelScript::Name(int level) {
  static const char* names[] = {"VERY EASY", "EASY", "NORMAL", "HARD", "VERY HARD"};
  // An index outside 0 to 4 gives an empty name instead of reading past the table.
  return level >= 0 && level < 5 ? names[level] : "";
}

void DifficultyLevelScript::Start() {
  if (const PlayerSettings* settings = engine().Service<PlayerSettings>())
    ActivateBacks(static_cast<int>(settings->difficultyLevel));
}

void DifficultyLevelScript::OnEnable() {
  for (Image* b : backs) Claim(b);
  for (Text* l : labels) Claim(l);
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { ColorChange(); });
}

void DifficultyLevelScript::OnDisable() {
  token_.Reset();
}

void DifficultyLevelScript::ColorChange() {
  if (const PlayerSettings* settings = engine().Service<PlayerSettings>())
    ActivateBacks(static_cast<int>(settings->difficultyLevel));
}

void DifficultyLevelScript::ActivateBacks(int level) {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  for (int i = 0; i < 5; ++i) {
    // The lit step swaps its two colours: in a light theme it is White on Dark among steps that
    // are Dark on White. A level outside 0 to 4 lights no step.
    const bool on = i == level;
    SetThemed(backs[i], on ? theme->Dark() : (dark ? theme->DarkScreen() : theme->White()));
    SetThemed(labels[i], on ? (dark ? theme->DarkScreen() : theme->White())
                            : (dark ? theme->TextOnDark() : theme->Dark()));
  }
  if (nameText) nameText->text = Name(level);
}

void DifficultyLevelScript::SelectDifficultyLevel(int a) {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!settings || a < 0 || a > 4) return;
  settings->difficultyLevel = static_cast<DifficultyLevel>(a);
  // Stored, so that the choice is still there at the next start.
  settings->SaveDifficultyLevel();
  ActivateBacks(a);
}

void DifficultyLevelScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<DifficultyLevelScript>();
  c.backs = Exactly<5, Image>(ctx, "backs");
  c.labels = Exactly<5, Text>(ctx, "labels");
  c.nameText = &ctx.NodeComponent<Text>("nameText");
  Claim(c.nameText);
  const auto buttons = Exactly<5, GameObject>(ctx, "buttons");
  // i is captured by value, so each button keeps its own step.
  for (int i = 0; i < 5; ++i)
    EnsureButton(*buttons[i]).onClick.Add([&c, i] { c.SelectDifficultyLevel(i); });
}

}  // namespace kelvo
