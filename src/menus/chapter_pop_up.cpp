#include "menus/chapter_pop_up.h"

#include "menus/level.h"
#include "state/game_manager.h"
#include "state/theme_colors.h"

namespace kelvo {

void ChapterPopUp::Awake() {
  Claim(chapterText), Claim(line), Claim(background);
  if (chapterText) chapterText->text = "CHAPTER  " + std::to_string(chapterNumber);
  for (Level* l : levelButtons) l->chapterNum = chapterNumber;
}

void ChapterPopUp::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->UIColorChange.Subscribe([this] { ColorChange(); });
}

void ChapterPopUp::OnDisable() {
  token_.Reset();
}

void ChapterPopUp::Start() {
  ColorChange();
}

void ChapterPopUp::ColorChange() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  if (gm->uiColor == UIColor::Dark) {
    SetThemed(chapterText, gm->DarkC6);
    SetThemed(line, gm->DarkC6);
    if (background) {
      background->sprite = darkSprite;
      SetThemed(background, chapterNumber % 2 == 0 ? gm->Dark12 : gm->Dark26);
    }
    return;
  }
  const Color c = gm->DarkColor[static_cast<std::size_t>((chapterNumber - 1) % 6)];
  if (background) background->sprite = whiteSprite;
  SetThemed(chapterText, c);
  SetThemed(line, c);
  SetThemed(background, c);
}

}  // namespace kelvo
