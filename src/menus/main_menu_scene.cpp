/*
 * Builds the main screen in code: a canvas, its graphics and buttons, and the components that
 * drive them. MainScreenPanelScript is added first, so that the click handlers can refer to it,
 * and its pointers are filled in as the parts come into being. Graphics that follow a fixed theme
 * role are given it by name through Themed, while those whose colour depends on the Dark theme are
 * handed to the screen script, which colours them itself. BuildMainMenuScene adds the focus
 * navigator on an object of its own.
 */
#include "menus/main_menu_scene.h"

#include <string>

#include "menus/camera_back_color_change.h"
#include "menus/coin_balance_label.h"
#include "menus/main_screen_panel_script.h"
#include "menus/menu_panel_switcher.h"
#include "menus/open_panel_button_script.h"
#include "menus/title_color_change.h"
#include "platform/ui/focus.h"
#include "platform/ui/ui_builder.h"
#include "state/game_shapes.h"
#include "state/theme_colors.h"
#include "state/themed_graphics_script.h"

namespace kelvo {

namespace {

// The two graphics of a round button that the caller must pass on to the screen script for
// colouring. The caption is not among them, as it gets its theme role on creation.
struct MenuButton {
  Image* back;
  Text* icon;
};

// A round button with a symbol and a caption under it.
MenuButton RoundButton(Engine& e, GameObject& canvas, const char* name, Vec2 pos,
                       const char* symbol, const char* caption, std::function<void()> click) {
  GameObject& b = CreateUi(e, name, canvas, {0.5f, 0}, pos, {190, 190});
  // The disc and the symbol start with a default colour; MainScreenPanelScript::ChangeUiColorSlow
  // sets the real one, so a button whose parts are not handed to the script stays uncoloured.
  Image& back = AddImage(b, {}, Sprite::Of(Shape::Circle), 0);
  AddButton(b, std::move(click)).playsClick = true;
  GameObject& sym = CreateUi(e, "Symbol", b, {0.5f, 0.5f}, {0, 4}, {190, 190});
  Text& icon = AddText(sym, symbol, 96, {});
  GameObject& cap = CreateUi(e, "Caption", b, {0.5f, 0}, {0, -46}, {330, 70});
  Themed(AddText(cap, caption, 44, {}), "theme:onBack");
  return {&back, &icon};
}

void BuildMainScreen(Engine& engine) {
  GameObject& canvas = CreateCanvas(engine, "MainCanvas", 0);
  auto& screen = canvas.AddComponent<MainScreenPanelScript>();
  const Theme& theme = ThemeOf(&engine);
  // The Dark theme's colours for the round buttons are read once here; the colours for the other
  // themes are read from the Theme at each change.
  screen.backsColor = theme.DarkButton();
  screen.iconsColor = theme.DarkInk();

  GameObject& back = engine.CreateObject("Back", &canvas);
  back.AddRectTransform().Stretch();
  screen.mainBack = &AddImage(back, {}, Sprite::Of(Shape::RoundRect), 0);
  // The background covers the whole canvas and must not catch taps meant for the buttons.
  screen.mainBack->raycastTarget = false;

  // Top bar: the exit question, the coin balance, the settings.
  GameObject& exit = CreateUi(engine, "ExitButton", canvas, {0, 1}, {120, -120}, {140, 140});
  Themed(AddImage(exit, {}, Sprite::Of(Shape::Circle), 0), "theme:medium");
  // This button carries its own panel type and raises OpenPanel itself, so the screen script needs
  // no handler for it.
  auto& exitOpen = exit.AddComponent<OpenPanelButtonScript>();
  exitOpen.panelType = PanelType::Exit;
  AddButton(exit, [&exitOpen] { exitOpen.OnButtonClick(); });
  Themed(
      AddText(CreateUi(engine, "Symbol", exit, {0.5f, 0.5f}, {0, 0}, {140, 140}), "\u2715", 70, {}),
      "theme:dark");

  GameObject& settings =
      CreateUi(engine, "SettingsButton", canvas, {1, 1}, {-120, -120}, {140, 140});
  Themed(AddImage(settings, {}, Sprite::Of(Shape::Circle), 0), "theme:medium");
  AddButton(settings, [&screen] { screen.SettingButtonClick(); }).playsClick = true;
  Themed(AddText(CreateUi(engine, "Symbol", settings, {0.5f, 0.5f}, {0, 0}, {140, 140}), "\u2630",
                 70, {}),
         "theme:dark");

  GameObject& coinPill = CreateUi(engine, "CoinBalance", canvas, {0.5f, 1}, {0, -120}, {330, 120});
  Themed(AddImage(coinPill, {}, Sprite::Of(Shape::Pill), 60), "theme:light");
  // The coin is only a picture and takes no taps.
  AddImage(CreateUi(engine, "Coin", coinPill, {0, 0.5f}, {62, 4}, {92, 92}), {1, 1, 1, 1},
           Sprite::Of(GameShape::Coin), 0)
      .raycastTarget = false;
  GameObject& coinText = CreateUi(engine, "CoinText", coinPill, {0.5f, 0.5f}, {40, 0}, {220, 100});
  auto& coinLabel = coinPill.AddComponent<CoinBalanceLabel>();
  coinLabel.coins = &Themed(AddText(coinText, "00", 60, {}), "theme:dark");

  // The title: one tile per letter, each letter in another theme's tint.
  auto& title = canvas.AddComponent<TitleColorChange>();
  const std::string letters = "KELVO";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // Tiles stand 190 apart around the centre: index 0 gives -380, index 2 gives 0, index 4 gives
    // 380. The 2 is the middle index of a five-letter title, so a title of another length needs
    // another value here.
    const float x = (static_cast<float>(i) - 2) * 190;
    GameObject& tile = CreateUi(engine, "TitleLetter" + std::to_string(i + 1), canvas, {0.5f, 0},
                                {x, 1530}, {170, 170});
    AddImage(tile, {1, 1, 1, 1}, Sprite::Of(GameShape::TileFrame), 34).raycastTarget = false;
    GameObject& l = CreateUi(engine, "Letter", tile, {0.5f, 0.5f}, {0, 8}, {170, 170});
    // Letters are added from left to right, so an index in title.letters is the letter's place in
    // the word.
    title.letters.push_back(&AddText(l, std::string(1, letters[i]), 124, {}));
  }
  GameObject& subtitle = CreateUi(engine, "Subtitle", canvas, {0.5f, 0}, {0, 1350}, {900, 90});
  Themed(AddText(subtitle, "Tap three of a kind", 62, {}), "theme:onBack");

  // The next level, and the play button that starts it.
  GameObject& level = CreateUi(engine, "NextLevel", canvas, {0.5f, 0}, {0, 1180}, {900, 100});
  // This text and "PLAY" below are only starting values; ShowProgress replaces both in Start when
  // there is a Progress.
  screen.levelText = &Themed(AddText(level, "LEVEL 1", 76, {}), "palette:white");
  GameObject& play = CreateUi(engine, "PlayButton", canvas, {0.5f, 0}, {0, 990}, {620, 220});
  Themed(AddImage(play, {}, Sprite::Of(Shape::Pill), 110), "theme:card");
  AddButton(play, [&screen] { screen.PlayButtonClick(); }).playsClick = true;
  GameObject& label = CreateUi(engine, "Label", play, {0.5f, 0.5f}, {0, 6}, {600, 200});
  screen.playLabel = &Themed(AddText(label, "PLAY", 104, {}), "theme:text");
  screen.playButton = &play;

  // The menus.
  const float row1 = 560, row2 = 250;
  std::vector<MenuButton> round = {
      RoundButton(engine, canvas, "LevelsButton", {-330, row1}, "\u25A6", "LEVELS",
                  [&screen] { screen.LevelButtonClick(); }),
      RoundButton(engine, canvas, "HowToPlayButton", {0, row1}, "?", "HOW TO PLAY",
                  [&screen] { screen.HowToPlayButtonClick(); }),
      RoundButton(engine, canvas, "IconPackButton", {330, row1}, "\u2756", "PICTURES",
                  [&screen] { screen.ImageButtonClick(); }),
      RoundButton(engine, canvas, "LeaderboardButton", {330, row2}, "\u265B", "RANKING",
                  [&screen] { screen.LeaderBoardOpenButtonClick(); }),
  };
  // These four share one colour rule: backsColor and iconsColor in the Dark theme, Medium and Dark
  // in the others.
  for (auto& b : round) screen.backs.push_back(b.back), screen.icons.push_back(b.icon);
  // The friends and account buttons are built apart from the list because their discs follow
  // another rule, DarkButton or Light. Putting them in backs as well would have two rules set the
  // same image.
  MenuButton refer = RoundButton(engine, canvas, "ReferButton", {-330, row2}, "\u2665", "FRIENDS",
                                 [&screen] { screen.ReferPanelButtonClick(); });
  MenuButton user = RoundButton(engine, canvas, "UserButton", {0, row2}, "@", "ACCOUNT",
                                [&screen] { screen.UserPanelButtonClick(); });
  screen.referButtonBack = refer.back;
  // Only the disc is special here; the symbol is coloured with the other icons.
  screen.icons.push_back(refer.icon);
  screen.userButtonBack = user.back;
  screen.userImage = user.icon;

  // The first-time hint points at how to play.
  GameObject& hint = CreateUi(engine, "HowToPlayHint", canvas, {0.5f, 0}, {0, 790}, {900, 96});
  Themed(AddImage(hint, {}, Sprite::Of(Shape::Pill), 48), "theme:light");
  Themed(AddText(CreateUi(engine, "Text", hint, {0.5f, 0.5f}, {0, 2}, {880, 90}),
                 "New here? Tap  ?  to learn how to play", 42, {}),
         "theme:dark");
  // A tap on the hint opens the tutorial too.
  AddButton(hint, [&screen] { screen.HowToPlayButtonClick(); }).playsClick = true;
  // Start hides the hint unless Progress says it is the player's first time.
  screen.howToPlay = &hint;

  canvas.AddComponent<ThemedGraphicsScript>();
  canvas.AddComponent<CameraBackColorChange>();
  // The clicks above only ask for a panel by its type; the switcher is set up for the panel
  // templates of the Menu scene.
  canvas.AddComponent<MenuPanelSwitcher>();
}

}  // namespace

void BuildMainMenuScene(Engine& engine) {
  BuildMainScreen(engine);
  engine.CreateObject("FocusNavigator").AddComponent<FocusNavigator>();
}

}  // namespace kelvo
