/*
 * Pages the level map through its chapters. An arrow click moves currentChapter and raises
 * OnLevelChange, and the panel hears its own event in UpdateLevelTile, which stores the chapter,
 * writes the title and name and sets the arrows. OnEnable subscribes and picks the opening chapter
 * from the player's current level. Start raises the event for that chapter, so the first display
 * takes the same path as a page turn.
 */
#include "menus/level_panel_script.h"

#include <algorithm>

#include "state/chapter_names.h"
#include "state/game_config.h"
#include "state/game_events.h"
#include "state/progress.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

// The padding zero is part of the prefix: 9 gives "CHAPTER 09", 10 gives "CHAPTER 10".
std::string LevelPanelScript::ChapterTitle(int chapter) {
  return (chapter > 9 ? "CHAPTER " : "CHAPTER 0") + std::to_string(chapter);
}

// Division rounded up: with 40 levels to a chapter, 80 gives 2 + 0 and 81 gives 2 + 1. Level 0
// gives 0, which is no chapter, so OnEnable asks only for levels above 0.
int LevelPanelScript::ChapterOf(int level) {
  return level / kLevelsPerChapter + (level % kLevelsPerChapter ? 1 : 0);
}

void LevelPanelScript::Awake() {
  Claim(mainBack);
  if (const Theme* theme = engine().Service<Theme>(); mainBack && theme)
    mainBack->color = theme->Light();

  currentChapter = 1;
  names_ = ChapterNamesOrNone(Config().dataDir + "/levels");
}

void LevelPanelScript::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (!gameEvents) return;
  token_ = gameEvents->OnLevelChange.Subscribe([this](int c) { UpdateLevelTile(c); });
  // After the last level the current level lies past the last chapter: the map opens on the
  // last chapter there is.
  if (progress->currentLevel > 0)
    currentChapter =
        std::clamp(ChapterOf(progress->currentLevel), 1, std::max(1, progress->totalChapters));
}

void LevelPanelScript::OnDisable() {
  token_.Reset();
}

void LevelPanelScript::Start() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    gameEvents->OnLevelChange.Raise(currentChapter);
}

// Without Progress the last chapter counts as 1, which hides the right arrow. With 5 chapters,
// chapter 5 hides the right arrow and chapter 1 the left.
void LevelPanelScript::UpdateLevelTile(int chapter) {
  currentChapter = chapter;
  ShowChapter();
  const Progress* progress = engine().Service<Progress>();
  const int last = progress ? progress->totalChapters : 1;
  if (leftButton) leftButton->SetActive(chapter > 1);
  if (rightButton) rightButton->SetActive(chapter < last);
}

void LevelPanelScript::ShowChapter() {
  if (mainText) mainText->text = ChapterTitle(currentChapter);
  if (chapterName) chapterName->text = ChapterName(names_, currentChapter);
}

void LevelPanelScript::LeftButtonClick() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  // The same limit that hides the arrow, checked again so that currentChapter cannot drop below 1.
  if (!gameEvents || currentChapter <= 1) return;
  --currentChapter;
  gameEvents->OnLevelChange.Raise(currentChapter);
  ShowChapter();
}

void LevelPanelScript::RightButtonClicked() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  Progress* progress = engine().Service<Progress>();
  if (!gameEvents || currentChapter >= progress->totalChapters) return;
  ++currentChapter;
  gameEvents->OnLevelChange.Raise(currentChapter);
  ShowChapter();
}

void LevelPanelScript::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<LevelPanelScript>();
  c.mainText = &ctx.NodeComponent<Text>("mainText");
  c.chapterName = ctx.OptionalNodeComponent<Text>("chapterName");
  c.mainBack = &ctx.NodeComponent<Image>("mainBack");
  c.leftButton = &ctx.Node("leftButton");
  c.rightButton = &ctx.Node("rightButton");
  ClickingButton(*c.leftButton).onClick.Add([&c] { c.LeftButtonClick(); });
  ClickingButton(*c.rightButton).onClick.Add([&c] { c.RightButtonClicked(); });
}

}  // namespace kelvo
