/*
 * Builds the level screen's UI in code: a header with title, stars and pause button, then a bottom
 * bar with the coin count and the help buttons, then the components that serve the whole canvas.
 * Objects are created under their parent, given their graphics, and then handed by pointer to the
 * component that works with them during play. Theme colours are given by name through Themed,
 * fixed ones directly. Clicks leave through named level actions or, for pause, through the
 * OpenPanel event.
 */
#include "board/ui_scene.h"

#include <optional>
#include <utility>

#include "board/canvas_panels.h"
#include "board/coin_counter.h"
#include "board/enable_quick_erase_script.h"
#include "board/help_price_script.h"
#include "board/level_actions.h"
#include "board/level_text.h"
#include "board/tile_cursor.h"
#include "board/ui_canvas_bottom_icons_script.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_builder.h"
#include "state/audio_manager.h"
#include "state/game_events.h"
#include "state/game_shapes.h"
#include "state/theme_colors.h"
#include "state/themed_graphics_script.h"

namespace kelvo {

namespace {
// Shared with the layout script, so items are built at the same height it later places them at.
constexpr float kBarY = UICanvasBottomIconsScript::kBarY;
constexpr float kButton = 190;  // a thumb's width on the 1920-unit canvas

// A round button with a symbol over a short label, in theme colours unless given fixed ones.
GameObject& RoundButton(Engine& engine, GameObject& parent, const std::string& name,
                        const char* symbol, const char* label,
                        std::optional<std::pair<Color, Color>> fixed = {}) {
  // Built at the bottom centre. The layout script spreads the help buttons sideways later, and the
  // quick-erase button is anchored anew by its caller.
  GameObject& b = CreateUi(engine, name, parent, {0.5f, 0}, {0, kBarY}, {kButton, kButton});
  // The disc stays a raycast target, unlike the purely decorative images here, because it is what
  // a finger hits.
  Image& back = AddImage(b, {}, Sprite::Of(Shape::Circle), 0);
  GameObject& sym = CreateUi(engine, "Symbol", b, {0.5f, 0.5f}, {0, 22}, {kButton, 110});
  Text& symText = AddText(sym, symbol, 88, {});
  GameObject& text = CreateUi(engine, "Label", b, {0.5f, 0.5f}, {0, -52}, {kButton, 50});
  Text& labelText = AddText(text, label, 32, {});
  if (fixed) {
    // The pair holds the disc's colour first, then the one shared by symbol and label.
    back.color = fixed->first;
    symText.color = labelText.color = fixed->second;
  } else {
    // The empty colours passed in above are replaced here by theme names.
    Themed(back, "theme:medium");
    Themed(symText, "theme:text");
    Themed(labelText, "theme:text");
  }
  return b;
}

// The help's price on the top edge of its button, in coin colours.
void PriceBadge(Engine& engine, GameObject& button, AbilityType help) {
  GameObject& badge = CreateUi(engine, "Price", button, {0.5f, 1}, {0, -4}, {116, 56});
  // Kept out of hit tests, so the badge does not take taps from the button it overlaps.
  AddImage(badge, Color::FromHex(0xFFC83D), Sprite::Of(Shape::Pill), 28).raycastTarget = false;
  GameObject& amount = CreateUi(engine, "Amount", badge, {0.5f, 0.5f}, {0, 0}, {116, 56});
  auto& price = badge.AddComponent<HelpPriceScript>();
  price.help = help;
  // The text starts empty; HelpPriceScript gets the pointer along with the help whose price it
  // stands for.
  price.priceText = &AddText(amount, "", 34, Color::FromHex(0x3A2A00));
}

void BuildBottomBar(Engine& engine, GameObject& canvas) {
  // With no size of its own, the bar is a single point at the canvas's bottom centre, so a child's
  // x offset counts from the middle of the screen whatever its anchor.
  GameObject& bar = CreateUi(engine, "BottomBar", canvas, {0.5f, 0}, {0, 0}, {0, 0});

  GameObject& coins = CreateUi(engine, "PiggyBank", bar, {0.5f, 0}, {0, kBarY}, {kButton, kButton});
  // The counter is for reading only, so its disc lets taps through.
  Themed(AddImage(coins, {}, Sprite::Of(Shape::Circle), 0), "theme:light").raycastTarget = false;
  GameObject& coin = CreateUi(engine, "Coin", coins, {0.5f, 0.5f}, {0, 30}, {80, 80});
  AddImage(coin, Color::FromHex(0xFFC83D), Sprite::Of(GameShape::Coin), 0).raycastTarget = false;
  GameObject& count = CreateUi(engine, "Count", coins, {0.5f, 0.5f}, {0, -45}, {kButton, 60});
  coins.AddComponent<CoinCounter>().mainText = &Themed(AddText(count, "0", 48, {}), "theme:dark");

  GameObject& undo = RoundButton(engine, bar, "UndoButton", "\u2B8C", "UNDO");
  PriceBadge(engine, undo, AbilityType::Undo);
  AddActionButton(undo, LevelAction("undo"));

  GameObject& hint = RoundButton(engine, bar, "HintButton", "?", "HINT");
  PriceBadge(engine, hint, AbilityType::Hint);
  AddActionButton(hint, LevelAction("hint"));

  GameObject& shuffle = RoundButton(engine, bar, "ShuffleButton", "\u2B82", "SHUFFLE");
  PriceBadge(engine, shuffle, AbilityType::Shuffle);
  AddActionButton(shuffle, LevelAction("shuffle"));

  // Over the coin counter, drawn after it: the board leaves no room above the bar, and this
  // way it hides no help while it is offered.
  GameObject& quick = RoundButton(engine, coins, "QuickEraseButton", "\u26A1", "CLEAR",
                                  std::pair{Color::FromHex(0xFFB020), Color::FromHex(0x3A2A00)});
  // RoundButton anchors to the bottom edge, which suits the bar. Here the parent is the coin disc,
  // also 190 units wide, so centring the button covers it exactly.
  quick.rect()->SetAnchor({0.5f, 0.5f});
  quick.rect()->anchoredPosition = {0, 0};
  AddActionButton(quick, LevelAction("quickErase"));
  // The script sits on the bar and holds the button by pointer, so switching the button off does
  // not switch off the script too.
  bar.AddComponent<EnableQuickEraseScript>().quickErase = &quick;

  // Last, so the items it places carry their final rectangles.
  auto& layout = bar.AddComponent<UICanvasBottomIconsScript>();
  // These must be set before the script's Awake, which does the first placing and skips null
  // items. On a canvas 1080 units wide the four go to -324, -108, 108 and 324 from the middle.
  layout.piggyBank = coins.rect();
  layout.undo = undo.rect();
  layout.hint = hint.rect();
  layout.shuffle = shuffle.rect();
}
}  // namespace

void BuildLevelUiScene(Engine& engine) {
  const Color gold = Color::FromHex(0xFFC83D);

  GameObject& canvas = CreateCanvas(engine, "UICanvas", 10);
  GameObject& header = CreateUi(engine, "Header", canvas, {0.5f, 1}, {0, -110}, {980, 170});
  // The header's card is a backdrop and takes no taps; the pause button on it has its own target.
  Themed(AddImage(header, {}, Sprite::Of(Shape::RoundRectShadow), 60), "theme:light")
      .raycastTarget = false;

  // The number above the name; a long name shrinks, then ends in an ellipsis.
  GameObject& title = CreateUi(engine, "LevelText", header, {0.37f, 0.5f}, {0, 28}, {440, 76});
  Text& titleText = Themed(AddText(title, "", 62, {}), "theme:dark");
  GameObject& name = CreateUi(engine, "LevelName", header, {0.37f, 0.5f}, {10, -36}, {400, 56});
  Text& nameText = Themed(AddText(name, "", 42, {}), "theme:text");
  nameText.minFontSize = 30;

  auto& levelText = header.AddComponent<LevelText>();
  levelText.levelText = &titleText;
  levelText.nameText = &nameText;
  Image* stars[3];
  for (int i = 0; i < 3; ++i) {
    // The anchor lies at 0.66 of the 980-unit header, about 647 from its left edge, and the slots
    // follow 110 apart, at about 647, 757 and 867. At 96 units wide they leave gaps of 14.
    GameObject& slot = CreateUi(engine, "StarBack" + std::to_string(i + 1), header, {0.66f, 0.5f},
                                {i * 110.f, 0}, {96, 96});
    Themed(AddImage(slot, {}, Sprite::Of(GameShape::Star), 0), "theme:dark", 0.18f).raycastTarget =
        false;
    // A child of the slot with the same size, so the gold star lies exactly over the backing star
    // and hides it as far as the fill reaches.
    GameObject& fill =
        CreateUi(engine, "Star" + std::to_string(i + 1), slot, {0.5f, 0.5f}, {0, 0}, {96, 96});
    Image& img = AddImage(fill, gold, Sprite::Of(GameShape::Star), 0);
    img.fill = Image::Fill::Horizontal;
    // Starts empty, so only the backing star shows until the fill amount is raised.
    img.fillAmount = 0;
    img.raycastTarget = false;
    stars[i] = &img;
  }
  // The slots were built from left to right, so star1 is the leftmost.
  levelText.star1 = stars[0];
  levelText.star2 = stars[1];
  levelText.star3 = stars[2];

  // A pause button for players without a back key; the back key opens the same panel.
  GameObject& pause = CreateUi(engine, "PauseButton", header, {0, 0.5f}, {95, 0}, {120, 120});
  // This disc keeps its raycast target, since it is the area the pause tap lands on.
  Themed(AddImage(pause, {}, Sprite::Of(Shape::Circle), 0), "theme:medium");
  GameObject& bars = CreateUi(engine, "Symbol", pause, {0.5f, 0.5f}, {0, 0}, {120, 120});
  Themed(AddText(bars, "II", 60, {}), "theme:text");
  // The handler holds the engine by reference, so the engine must outlive the button. The events
  // service is looked up at the click, and without it the tap opens nothing.
  AddButton(pause, [&engine] {
    if (GameEvents* gameEvents = engine.Service<GameEvents>())
      gameEvents->OpenPanel.Raise(PanelType::GamePaused);
  }).playsClick = true;

  BuildBottomBar(engine, canvas);
  canvas.AddComponent<CanvasPanels>();
  canvas.AddComponent<ThemedGraphicsScript>();
  auto& navigator = engine.CreateObject("FocusNavigator").AddComponent<FocusNavigator>();
  // The navigator passes arrow keys to the board through the cursor's ArrowField side. Both live
  // on objects of their own, outside the canvas, and the cursor must stay alive while the
  // navigator uses it.
  navigator.SetArrowField(&engine.CreateObject("TileCursor").AddComponent<TileCursor>());
}

}  // namespace kelvo
