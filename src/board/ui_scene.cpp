#include "board/ui_scene.h"

#include "board/level_text.h"
#include "platform/ui_builder.h"
#include "state/game_manager.h"

namespace kelvo {

void BuildLevelUiScene(Engine& engine) {
  GameManager* gm = GameManager::Instance;
  const Color dark = gm ? gm->GetCurrentDarkColor() : Color{0.2f, 0.2f, 0.3f, 1};
  const Color light = gm ? gm->GetCurrentLightColor() : Color{0.9f, 0.9f, 0.95f, 1};
  const Color gold = Color::FromHex(0xFFC83D);

  GameObject& canvas = CreateCanvas(engine, "UICanvas", 10);
  GameObject& header = CreateUi(engine, "Header", canvas, {0.5f, 1}, {0, -110}, {980, 170});
  AddImage(header, light, Sprite::Of(Shape::RoundRectShadow), 60).raycastTarget = false;

  GameObject& title = CreateUi(engine, "LevelText", header, {0.3f, 0.5f}, {0, 0}, {480, 120});
  Text& titleText = AddText(title, "", 78, dark);

  auto& levelText = header.AddComponent<LevelText>();
  levelText.levelText = &titleText;
  Image* stars[3];
  for (int i = 0; i < 3; ++i) {
    GameObject& slot = CreateUi(engine, "StarBack" + std::to_string(i + 1), header, {0.66f, 0.5f},
                                {i * 110.f, 0}, {96, 96});
    AddImage(slot, dark.WithAlpha(0.18f), Sprite::Of(Shape::Star), 0).raycastTarget = false;
    GameObject& fill = CreateUi(engine, "Star" + std::to_string(i + 1), slot, {0.5f, 0.5f}, {0, 0}, {96, 96});
    Image& img = AddImage(fill, gold, Sprite::Of(Shape::Star), 0);
    img.fill = Image::Fill::Horizontal;
    img.fillAmount = 0;
    img.raycastTarget = false;
    stars[i] = &img;
  }
  levelText.star1 = stars[0];
  levelText.star2 = stars[1];
  levelText.star3 = stars[2];
}

}  // namespace kelvo
