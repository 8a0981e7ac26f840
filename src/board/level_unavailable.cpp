/*
 * Builds a card from plain UI objects to stand where a board would be, with no level controller
 * behind it. The colours come from the theme service, read once while building. There are two ways
 * out: the card's button runs the "home" action, and the component on the canvas polls the back
 * key each frame and loads scene 0.
 */
#include "board/level_unavailable.h"

#include "board/level_actions.h"
#include "board/level_text.h"
#include "platform/ui/ui_builder.h"
#include "state/theme.h"

namespace kelvo {

void LevelUnavailable::Update() {
  if (engine().input().GetKeyDown(Key::Back)) engine().LoadScene(0);
}

void BuildUnavailableLevelScene(Engine& engine, int level) {
  // The theme is optional: without the service the card takes these fixed colours and the camera
  // keeps its clear colour.
  const Theme* theme = engine.Service<Theme>();
  const Color dark = theme ? theme->Dark() : Color{0.2f, 0.2f, 0.3f, 1};
  const Color light = theme ? theme->Light() : Color{0.9f, 0.9f, 0.95f, 1};
  if (theme) engine.camera().clear = theme->Background();

  GameObject& canvas = CreateCanvas(engine, "UnavailableCanvas", 10);
  canvas.AddComponent<LevelUnavailable>();
  GameObject& card = CreateUi(engine, "Card", canvas, {0.5f, 0.5f}, {0, 0}, {760, 640});
  // Keeps 30 units free on each side of the 760-unit card: a canvas 700 wide leaves 640, so the
  // card shrinks to 640 / 760, about 0.84.
  if (const float room = Canvas::Width(engine) - 60; room < 760)
    card.transform().SetLocalScale({room / 760, room / 760, 1});
  AddImage(card, light, Sprite::Of(Shape::RoundRectShadow), 60).raycastTarget = false;
  GameObject& title = CreateUi(engine, "Title", card, {0.5f, 1}, {0, -110}, {680, 110});
  AddText(title, LevelText::Title(level), 78, dark);
  GameObject& message = CreateUi(engine, "Message", card, {0.5f, 0.5f}, {0, 20}, {660, 160});
  AddText(message, "This level can't be loaded: its file is missing or damaged.", 46, dark);

  GameObject& menu = CreateUi(engine, "MenuButton", card, {0.5f, 0}, {0, 120}, {440, 130});
  AddImage(menu, dark, Sprite::Of(Shape::Pill), 65);
  GameObject& label = CreateUi(engine, "Label", menu, {0.5f, 0.5f}, {0, 0}, {440, 130});
  AddText(label, "MENU", 60, light);
  AddActionButton(menu, LevelAction("home"));
}

}  // namespace kelvo
