/*
 * Keeps a chapter number in step with the chapter being shown. A click only raises OnLevelChange;
 * each enabled dot, the clicked one included, then compares the number with its own and restyles
 * itself, so the old dot shrinks as the new one grows. A theme change runs the same restyling
 * without touching the selection.
 */
#include "menus/level_dots_change_script.h"

#include <string>

#include "menus/levels_original_scroll_content_script.h"
#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void LevelDotsChangeScript::Awake() {
  mainTransform = &gameObject();
  Claim(mainText);
}

void LevelDotsChangeScript::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents) return;
  colorToken_ = gameEvents->UIColorChange.Subscribe([this] { ChangeUIColor(); });
  levelToken_ = gameEvents->OnLevelChange.Subscribe([this](int n) { UpdateLevelTile(n); });
}

void LevelDotsChangeScript::OnDisable() {
  colorToken_.Reset();
  levelToken_.Reset();
}

void LevelDotsChangeScript::Start() {
  if (mainText) mainText->text = std::to_string(ChapterNumber);
}

void LevelDotsChangeScript::UpdateLevelTile(int num) {
  chapterSelected = num == ChapterNumber;
  ChangeUIColor();
}

void LevelDotsChangeScript::ChangeUIColor() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  const Theme* theme = engine().Service<Theme>();
  if (!settings || !mainTransform) return;
  // At animationSpeed 1 the dot takes half a second to change size; a larger value makes it
  // slower.
  const float duration = 0.5f * settings->animationSpeed;
  if (chapterSelected) {
    SetThemed(mainText, theme->Dark());
    // The size is a constant of the scroll content's class, so a change there resizes the dots
    // too.
    const float grown = LevelsOriginalScrollContentScript::kSelectedScale;
    engine().tweens().Scale(*mainTransform, {grown, grown, 1}, duration);
    return;
  }
  SetThemed(mainText, theme->TileDots());
  // A dot already at its normal size needs no tween.
  if (mainTransform->transform().localScale().x == 1) return;
  engine().tweens().Scale(*mainTransform, {1, 1, 1}, duration);
}

void LevelDotsChangeScript::ChapterClick() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->OnLevelChange.Raise(ChapterNumber);
}

void LevelDotsChangeScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<LevelDotsChangeScript>();
  c.mainText = &ctx.NodeComponent<Text>("mainText");
  ClickingButton(ctx.object()).onClick.Add([&c] { c.ChapterClick(); });
}

}  // namespace kelvo
