#include "board/level_text.h"

#include "board/level_script.h"
#include "state/game_events.h"

namespace kelvo {

std::string LevelText::Title(int level) {
  return (level < 10 ? "LEVEL 0" : "LEVEL ") + std::to_string(level);
}

void LevelText::OnEnable() {
  if (engine().Service<GameEvents>())
    starsToken_ = engine().Service<GameEvents>()->UpdateStars.Subscribe([this] { ChangeStars(); });
}

void LevelText::OnDisable() {
  starsToken_.Reset();
}

void LevelText::Start() {
  if (levelText) levelText->text = Title(engine().activeSceneIndex());
  if (nameText) {
    LevelScript* level = engine().Service<LevelScript>();
    nameText->text = level ? level->name : "";
  }
  ChangeStars();
}

void LevelText::ChangeStars() {
  // Whole stars, the ones a win now would give, so the header never promises half a star the
  // won panel does not show.
  LevelScript* level = engine().Service<LevelScript>();
  const int n = level ? level->StarsIfWonNow() : 0;
  Image* stars[] = {star1, star2, star3};
  for (int i = 0; i < 3; ++i)
    if (stars[i]) stars[i]->fillAmount = i < n ? 1.f : 0.f;
}

}  // namespace kelvo
