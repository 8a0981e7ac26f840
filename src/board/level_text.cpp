/*
 * Writes the level header's title and fills its three stars, once at the start and again whenever
 * the game manager raises UpdateStars while the header is enabled.
 */
#include "board/level_text.h"

#include "board/level_script.h"
#include "state/game_manager.h"

namespace kelvo {

std::string LevelText::Title(int level) {
  return (level < 10 ? "LEVEL 0" : "LEVEL ") + std::to_string(level);
}

void LevelText::OnEnable() {
  if (GameManager::Instance)
    starsToken_ = GameManager::Instance->UpdateStars.Add([this] { ChangeStars(); });
}

void LevelText::OnDisable() {
  if (GameManager::Instance) GameManager::Instance->UpdateStars.Remove(starsToken_);
  starsToken_ = 0;
}

void LevelText::Start() {
  if (levelText) levelText->text = Title(engine().activeSceneIndex());
  ChangeStars();
}

void LevelText::ChangeStars() {
  // One unit per star: 1.4 fills the first, 0.4 of the second and none of the third; 3 or more
  // leaves all full, and no level leaves all empty.
  const float f = LevelScript::Instance ? LevelScript::Instance->GetStarsGotFraction() : 0;
  float a = 1, b = 1, c = 1;
  if (f < 1) {
    a = f, b = 0, c = 0;
  } else if (f < 2) {
    b = f - 1, c = 0;
  } else if (f < 3) {
    c = f - 2;
  }
  if (star1) star1->fillAmount = a;
  if (star2) star2->fillAmount = b;
  if (star3) star3->fillAmount = c;
}

}  // namespace kelvo
