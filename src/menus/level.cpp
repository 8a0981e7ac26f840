/*
 * Turns a button's place in its block and a chapter into a level number, then shows that level as
 * won, current or locked from Progress. Start and UpdateLevelTile both compute the number first,
 * then set the state and the colours; a theme change repaints the colours alone. A click goes to
 * StartLevelFromMap, which decides whether the level may open.
 */
#include "menus/level.h"

#include <string>

#include "menus/level_original.h"
#include "state/game_events.h"
#include "state/progress.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void Level::Awake() {
  for (Graphic* g :
       {static_cast<Graphic*>(levelText), static_cast<Graphic*>(lockImage),
        static_cast<Graphic*>(back), static_cast<Graphic*>(front), static_cast<Graphic*>(frontTop)})
    Claim(g);
  for (Image* s : starsImage) Claim(s);
}

void Level::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    colorToken_ = gameEvents->UIColorChange.Subscribe([this] { ChangeUIColor(); });
}

void Level::OnDisable() {
  colorToken_.Reset();
}

void Level::Start() {
  // Chapters hold 40 levels, counted from 1: place 5 in chapter 3 is 5 + 120 - 40 = 85.
  levelNum = levelNumber + 40 * chapterNum - 40;
  UpdateLevel();
  ChangeUIColor();
}

void Level::UpdateLevelTile(int chapter) {
  chapterNum = chapter;
  levelNum = levelNumber + 40 * chapter - 40;
  UpdateLevel();
  ChangeUIColor();
}

void Level::UpdateLevel() {
  Progress* progress = engine().Service<Progress>();
  if (!progress) return;
  const bool exists = levelNum >= 1 && levelNum <= progress->totalLevels;
  // For an existing level this switches on every child, whatever its state, so the branches below
  // must come after it and set lock, highlight and text again.
  for (GameObject* c : gameObject().children()) c->SetActive(exists);
  if (!exists) return;
  auto show = [](GameObject* o, bool on) {
    if (o) o->SetActive(on);
  };
  if (levelNum < progress->currentLevel) {
    show(lockObject, false), show(frontTopObj, false), show(levelTextObject, true);
    UpdateStars(progress->GetStars(levelNum));
  } else if (levelNum == progress->currentLevel) {
    show(lockObject, false), show(frontTopObj, true), show(levelTextObject, true);
    UpdateStars(0);
  } else {
    show(lockObject, true), show(frontTopObj, false), show(levelTextObject, false);
  }
}

// Text, lock and stars take the background colour, so that they stand out from the front, which is
// painted Dark.
void Level::ChangeUIColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const Color backColor = theme->Background();
  SetThemed(back, backColor);
  SetThemed(levelText, backColor);
  SetThemed(lockImage, backColor);
  for (Image* s : starsImage) SetThemed(s, backColor);
  SetThemed(front, theme->Dark());
  SetThemed(frontTop, theme->Dark());
}

// Also writes the level number, so the current level needs this call even with 0 stars. With num 2
// the first two stars are shown and the third is hidden.
void Level::UpdateStars(int num) {
  if (levelText) levelText->text = std::to_string(levelNum);
  for (int i = 0; i < 3; ++i)
    if (stars[i]) stars[i]->SetActive(num > i);
}

void Level::OnLevelButtonClick() {
  StartLevelFromMap(engine(), levelNum);
}

void Level::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<Level>();
  c.levelNumber = ctx.Int("levelNumber", 1);
  c.levelTextObject = &ctx.Node("levelTextObject");
  c.lockObject = &ctx.Node("lockObject");
  c.frontTopObj = &ctx.Node("frontTopObj");
  c.stars = Exactly<3, GameObject>(ctx, "stars");
  c.levelText = &ctx.NodeComponent<Text>("levelText");
  c.lockImage = &ctx.NodeComponent<Image>("lockImage");
  c.starsImage = Exactly<3, Image>(ctx, "starsImage");
  c.back = &ctx.NodeComponent<Image>("back");
  c.front = &ctx.NodeComponent<Image>("front");
  c.frontTop = &ctx.NodeComponent<Image>("frontTop");
  ClickingButton(ctx.object()).onClick.Add([&c] { c.OnLevelButtonClick(); });
}

}  // namespace kelvo
