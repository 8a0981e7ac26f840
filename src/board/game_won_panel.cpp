/*
 * Fills and animates the won panel when it is enabled: it takes the number, score and reward from
 * the LevelScript and the stars from Progress, starts the scale tweens and colours the panel by
 * the player's chosen theme. FromTemplate finds the nodes and collects the reward colours that
 * OnEnable later picks from by index. Without a level the panel shows zeros and an empty name.
 */
#include "board/game_won_panel.h"

#include "board/level_script.h"
#include "state/audio_manager.h"
#include "state/player_settings.h"
#include "state/progress.h"
#include "state/template_fields.h"
#include "state/theme.h"
#include "state/theme_colors.h"

namespace kelvo {

namespace {
// The starting scale decides the look: {0, 0, 0} grows from a point, while {0, 1, 0} opens a
// banner sideways at its full height.
void Grow(Engine& e, GameObject* o, Vec3 from, float duration, float delay = 0) {
  if (!o) return;
  e.tweens().Scale(*o, {1, 1, 1}, duration).From(from).SetDelay(delay);
}
}  // namespace

void GameWonPanel::OnEnable() {
  Progress* progress = engine().Service<Progress>();
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  LevelScript* level = engine().Service<LevelScript>();

  AudioManager::Play(engine(), SoundEnum::win);
  const int currentLevel = level ? level->currentLevel : 0;
  UpdateStars(progress ? progress->GetStars(currentLevel) : 0);
  if (levelText) levelText->text = std::to_string(currentLevel);
  if (levelName) levelName->text = level ? level->name : "";
  if (scoreText) scoreText->text = std::to_string(level ? level->score : 0);

  // Fixed durations: the entrance is part of the panel's look, not of the play's pace.
  Engine& e = engine();
  Grow(e, outerCircle, {0, 0, 0}, 0.2f);
  Grow(e, innerCircle, {0, 0, 0}, 0.3f);
  Grow(e, levelTextTransform, {0, 0, 0}, 0.4f);
  Grow(e, leftBanner, {0, 1, 0}, 0.3f, 0.2f);
  Grow(e, rightBanner, {0, 1, 0}, 0.3f, 0.2f);
  // The banners run from 0.2 to 0.5 s and their texts from 0.3 to 0.5 s, so both finish together.
  Grow(e, leftBannerTextTransform, {0, 0, 0}, 0.2f, 0.3f);
  Grow(e, rightBannerTextTransform, {0, 0, 0}, 0.2f, 0.3f);

  if (RewardCoinsText) RewardCoinsText->text = std::to_string(level ? level->gameWonReward : 0);
  const Theme* theme = engine().Service<Theme>();
  if (!progress || !settings || !theme) return;
  const bool dark = settings->uiColor == UIColor::Dark;
  for (Text* t : {leftBannerText, rightBannerText})
    if (t) t->color = dark ? theme->DarkCard() : theme->White();
  if (middleCircle) middleCircle->color = dark ? theme->DarkButton() : theme->White();
  if (backImage) backImage->color = dark ? theme->DarkScreen() : theme->Light();
  // The uiColor value is used directly as the index, so the enum and rewardBackColors must keep
  // the same order. A list too short for the chosen theme leaves the text's colour as it was.
  const auto chosen = static_cast<std::size_t>(settings->uiColor);
  if (rewardText && chosen < rewardBackColors.size()) rewardText->color = rewardBackColors[chosen];
}

void GameWonPanel::UpdateStars(int num) {
  auto show = [](GameObject* o, bool on) {
    if (o) o->SetActive(on);
  };
  show(stars[0], true);
  if (num == 3) {
    show(stars[1], true), show(stars[2], true);
    Pop(stars[0], 0.3f), Pop(stars[1], 0.5f), Pop(stars[2], 0.7f);
  } else if (num == 2) {
    show(stars[1], true), show(stars[2], false);
    Pop(stars[0], 0.3f), Pop(stars[1], 0.5f);
  } else {
    show(stars[1], false), show(stars[2], false);
    Pop(stars[0], 0.3f);
  }
}

// OutBack overshoots full size before settling, which makes the pop. The sound hangs on the star's
// own tween, so a hidden star, which gets no tween, makes no sound.
void GameWonPanel::Pop(GameObject* star, float delay) {
  if (!star) return;
  engine()
      .tweens()
      .Scale(*star, {1, 1, 1}, 0.3f)
      .From(Vec3{0, 0, 0})
      .SetDelay(delay)
      .SetEase(Ease::OutBack)
      .OnStart([this] { PlayStarSound(); });
}

void GameWonPanel::PlayStarSound() {
  AudioManager::Play(engine(), SoundEnum::star);
}

void GameWonPanel::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<GameWonPanel>();
  const auto stars = ctx.Nodes("stars");
  // This check must come before the copy: c.stars holds exactly 3 pointers, and a longer list
  // would write past its end.
  if (stars.size() != 3) throw TemplateFault{"'stars' must name 3 nodes"};
  std::copy(stars.begin(), stars.end(), c.stars.begin());
  c.levelText = &ctx.NodeComponent<Text>("levelText");
  c.levelName = ctx.OptionalNodeComponent<Text>("levelName");
  c.scoreText = &ctx.NodeComponent<Text>("scoreText");
  c.leftBannerText = &ctx.NodeComponent<Text>("leftBannerText");
  c.rightBannerText = &ctx.NodeComponent<Text>("rightBannerText");
  c.rewardText = &ctx.NodeComponent<Text>("rewardText");
  c.middleCircle = &ctx.NodeComponent<Image>("middleCircle");
  c.outerCircle = &ctx.Node("outerCircle");
  c.innerCircle = &ctx.Node("innerCircle");
  c.leftBanner = &ctx.Node("leftBanner");
  c.rightBanner = &ctx.Node("rightBanner");
  c.levelTextTransform = &ctx.Node("levelTextTransform");
  c.leftBannerTextTransform = &ctx.Node("leftBannerTextTransform");
  c.rightBannerTextTransform = &ctx.Node("rightBannerTextTransform");
  c.RewardCoinsText = &ctx.NodeComponent<Text>("RewardCoinsText");
  c.backImage = &ctx.NodeComponent<Image>("backImage");
  // Coloured once, when the panel opens.
  for (Graphic* g : std::initializer_list<Graphic*>{c.leftBannerText, c.rightBannerText,
                                                    c.middleCircle, c.backImage, c.rewardText})
    Claim(g);
  // Colours given by the template are stored in their listed order, which must be the theme order;
  // otherwise the theme supplies one for each index below kThemeCount.
  if (ctx.Has("rewardBackColors")) {
    for (const auto& col : ctx.fields()["rewardBackColors"])
      c.rewardBackColors.push_back(ctx.ResolveColor(col.get<std::string>()));
  } else {
    const Theme& theme = ThemeOf(&ctx.object().engine());
    for (int t = 0; t < kThemeCount; ++t) c.rewardBackColors.push_back(theme.RewardOfTheme(t));
  }
}

}  // namespace kelvo
