/*
 * Labels a chapter block, hands its number to its level buttons and tints it by theme.
 * FromTemplate gathers the parts, Awake spreads the chapter number, and ColorChange paints at
 * Start and again at each colour event heard while enabled.
 */
#include "menus/chapter_pop_up.h"

#include "menus/level.h"
#include "state/game_events.h"
#include "state/template_fields.h"
#include "state/theme_colors.h"

namespace kelvo {

void ChapterPopUp::Awake() {
  Claim(chapterText), Claim(line), Claim(background);
  if (chapterText) chapterText->text = "CHAPTER  " + std::to_string(chapterNumber);
  for (Level* l : levelButtons) l->chapterNum = chapterNumber;
}

void ChapterPopUp::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { ColorChange(); });
}

void ChapterPopUp::OnDisable() {
  token_.Reset();
}

void ChapterPopUp::Start() {
  ColorChange();
}

void ChapterPopUp::ColorChange() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  if (theme->IsDark()) {
    SetThemed(chapterText, theme->DarkInk());
    SetThemed(line, theme->DarkInk());
    if (background) {
      background->sprite = darkSprite;
      // Even and odd chapters alternate between two dark shades, so neighbouring blocks stand
      // apart.
      SetThemed(background, chapterNumber % 2 == 0 ? theme->DarkScreen() : theme->DarkCard());
    }
    return;
  }
  // Chapters 1 to 6 use tints 0 to 5, and chapter 7 starts again at 0. Numbers must be at least 1,
  // as 0 would turn -1 into a huge index.
  const Color c = theme->DarkOfTheme(static_cast<std::size_t>((chapterNumber - 1) % 6));
  if (background) background->sprite = whiteSprite;
  SetThemed(chapterText, c);
  SetThemed(line, c);
  SetThemed(background, c);
}

void ChapterPopUp::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<ChapterPopUp>();
  c.chapterNumber = ctx.Int("chapterNumber", 1);
  for (GameObject* o : ctx.Nodes("levelButtons")) {
    Level* l = o->GetComponent<Level>();
    // Stops at a wrong node, so levelButtons never holds a null and Awake can use its entries
    // unchecked. The Level components must be on their nodes before this runs.
    if (!l) throw TemplateFault{"'levelButtons' names '" + o->name() + "', which is no Level"};
    c.levelButtons.push_back(l);
  }
  c.chapterText = &ctx.NodeComponent<Text>("chapterText");
  c.line = &ctx.NodeComponent<Image>("line");
  c.background = &ctx.NodeComponent<Image>("background");
}

}  // namespace kelvo
