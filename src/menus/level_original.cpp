/*
 * Shows one level of the chosen chapter as completed, current or locked, and holds the check that
 * opens levels for this tile and for Level. OnLevelChange gives the tile its chapter, from which
 * it derives levelNum; the state is worked out from that and Progress each time, not stored.
 * Recolouring and updating are chained: ChangeUIColor sets the general inks and then calls
 * UpdateLevel, which overrides some of them for the current level.
 */
#include "menus/level_original.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"
#include "state/toast.h"

namespace kelvo {

// Meant for a levelNum above currentLevel. With currentLevel 7, level 8 reads "win level 7 first"
// and level 10 reads "win levels 7 to 9 first".
std::string LockedLevelText(int currentLevel, int levelNum) {
  const std::string first = std::to_string(currentLevel);
  if (levelNum == currentLevel + 1) return "Locked: win level " + first + " first";
  return "Locked: win levels " + first + " to " + std::to_string(levelNum - 1) + " first";
}

// Returns true only once a scene load has been requested; the level number is also the scene's
// number. Levels already won pass the check and can be replayed.
bool StartLevelFromMap(Engine& engine, int levelNum) {
  Progress* progress = engine.Service<Progress>();
  // Scene totalLevels + 1 is the level's panel scene, not a level.
  if (!progress || levelNum < 1 || levelNum > progress->totalLevels) return false;
  if (progress->currentLevel < levelNum) {
    Toast::Show(engine, LockedLevelText(progress->currentLevel, levelNum));
    return false;
  }
  engine.LoadScene(levelNum);
  return true;
}

void LevelOriginal::Awake() {
  for (Graphic* g : {static_cast<Graphic*>(levelText), static_cast<Graphic*>(levelBackgroundImage),
                     static_cast<Graphic*>(lockImage), static_cast<Graphic*>(tileShadow)})
    Claim(g);
  for (Image* s : starsImage) Claim(s);
}

void LevelOriginal::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!gameEvents) return;
  colorToken_ = gameEvents->UIColorChange.Subscribe([this] { ChangeUIColor(); });
  levelToken_ = gameEvents->OnLevelChange.Subscribe([this](int c) { UpdateLevelTile(c); });
  // Tiles grow from scale 0, and the duration rises with the place: at animationSpeed 1, place 1
  // takes 0.05 seconds and place 40 takes 2, so tiles enabled together reach full size one after
  // another.
  engine()
      .tweens()
      .Scale(gameObject(), {1, 1, 1},
             static_cast<float>(levelNumber) * 0.05f * settings->animationSpeed)
      .From(Vec3{0, 0, 0});
}

void LevelOriginal::OnDisable() {
  colorToken_.Reset();
  levelToken_.Reset();
}

// levelNum is set before the repaint, which reads it: place 3 in chapter 2 is 3 + 80 - 40 = 43.
void LevelOriginal::UpdateLevelTile(int chapter) {
  levelNum = levelNumber + 40 * chapter - 40;
  chapterNum = chapter;
  ChangeUIColor();
}

void LevelOriginal::ChangeUIColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  const Color ink = dark ? theme->DarkInk() : theme->Dark();
  SetThemed(levelText, ink);
  SetThemed(lockImage, ink);
  for (Image* s : starsImage) SetThemed(s, ink);
  SetThemed(tileShadow, dark ? theme->DarkShadow() : theme->LightShadow());
  UpdateLevel();
}

LevelOriginal::State LevelOriginal::state() const {
  const Progress* progress = engine().Service<Progress>();
  // Without Progress the player counts as being on level 1.
  const int current = progress ? progress->currentLevel : 1;
  if (levelNum == current) return State::Current;
  return levelNum < current ? State::Completed : State::Locked;
}

void LevelOriginal::UpdateLevel() {
  Progress* progress = engine().Service<Progress>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  const Theme* theme = engine().Service<Theme>();
  if (!progress || !theme) return;
  // Levels past the last one have no scene: their places stay empty.
  const bool exists = levelNum >= 1 && levelNum <= progress->totalLevels;
  for (GameObject* c : gameObject().children()) c->SetActive(exists);
  // The button sits on the tile itself, which stays active, so hiding the children alone would
  // leave an empty place clickable.
  if (auto* b = gameObject().GetComponent<Button>()) b->interactable = exists;
  if (!exists) return;
  const bool dark = settings->uiColor == UIColor::Dark;
  auto show = [](GameObject* o, bool on) {
    if (o) o->SetActive(on);
  };
  switch (state()) {
    case State::Current: {
      // The current tile gets a background of its own, so its contents need a matching label
      // colour in place of the ink set by ChangeUIColor.
      SetThemed(levelBackgroundImage, dark ? theme->DarkInk() : theme->Dark());
      const Color label = dark ? theme->DarkScreen() : theme->Light();
      SetThemed(levelText, label);
      SetThemed(lockImage, label);
      for (Image* s : starsImage) SetThemed(s, label);
      UpdateStars(0);
      show(lockObject, false);
      show(levelTextObject, true);
      break;
    }
    case State::Completed:
      SetThemed(levelBackgroundImage, dark ? theme->DarkButton() : theme->Medium());
      show(lockObject, false);
      show(levelTextObject, true);
      UpdateStars(progress->GetStars(levelNum));
      break;
    case State::Locked:
      SetThemed(levelBackgroundImage, dark ? theme->DarkButton() : theme->Medium());
      show(lockObject, true);
      show(levelTextObject, false);
      break;
  }
}

void LevelOriginal::UpdateStars(int num) {
  if (levelText) levelText->text = std::to_string(levelNum);
  for (int i = 0; i < 3; ++i)
    if (stars[i]) stars[i]->SetActive(num > i);
}

// Follows what UpdateLevel shows: 0 for the current level and for locked ones, whatever GetStars
// would give for them.
int LevelOriginal::shownStars() const {
  const Progress* progress = engine().Service<Progress>();
  if (state() != State::Completed || !progress) return 0;
  return progress->GetStars(levelNum);
}

const char* LevelOriginal::ToString(State s) {
  switch (s) {
    case State::Completed:
      return "completed";
    case State::Current:
      return "current";
    default:
      return "locked";
  }
}

void LevelOriginal::OnLevelButtonClick() {
  StartLevelFromMap(engine(), levelNum);
}

void LevelOriginal::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<LevelOriginal>();
  c.levelNumber = ctx.Int("levelNumber", 1);
  c.levelTextObject = &ctx.Node("levelTextObject");
  c.lockObject = &ctx.Node("lockObject");
  c.stars = Exactly<3, GameObject>(ctx, "stars");
  c.levelText = &ctx.NodeComponent<Text>("levelText");
  c.levelBackgroundImage = &ctx.NodeComponent<Image>("levelBackgroundImage");
  c.lockImage = &ctx.NodeComponent<Image>("lockImage");
  c.starsImage = Exactly<3, Image>(ctx, "starsImage");
  // The one part the template may leave out.
  c.tileShadow = ctx.OptionalNodeComponent<Image>("tileShadow");
  ClickingButton(ctx.object()).onClick.Add([&c] { c.OnLevelButtonClick(); });
}

}  // namespace kelvo
