#include "menus/main_menu_scene.h"

#include "ads/ads_manager.h"
#include "menus/main_back_script.h"
#include "menus/open_panel_button_script.h"
#include "menus/play_button.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/ui/ui_builder.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"
#include "state/gpgs_manager.h"
#include "state/notification.h"
#include "state/save_notice.h"

namespace kelvo {

namespace {
// Paints the menu in the current theme once the state hub has loaded it.
class MainMenuTheme : public Component {
 public:
  Image* back = nullptr;
  Image* play = nullptr;
  Image* settings = nullptr;
  Image* exit = nullptr;
  Text* title = nullptr;
  Text* subtitle = nullptr;
  void Start() override {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    engine().camera().clear = gm->GetCurrentBackroungdColor();
    back->color = gm->GetCurrentLightColor();
    play->color = gm->GetCurrentMediumColor();
    settings->color = exit->color = gm->GetCurrentMediumColor();
    title->color = gm->GetCurrentDarkColor();
    subtitle->color = gm->GetCurrentDarkColor().WithAlpha(0.8f);
  }
};
}  // namespace

void BuildMainMenuScene(Engine& engine) {
  // Managers first: everything after them may rely on their Instance.
  engine.CreateObject("GameManager").AddComponent<GameManager>();
  engine.CreateObject("AudioManager").AddComponent<AudioManager>();
  engine.CreateObject("ApiManager").AddComponent<ApiManager>();
  engine.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  engine.CreateObject("AdsManager").AddComponent<AdsManager>();
  engine.CreateObject("GPGSManager").AddComponent<GPGSManager>();
  SaveNotice::Create(engine);

  // The reminders start again from every start of the game.
  GameObject& reminders = engine.CreateObject("Notifications");
  reminders.AddComponent<NotificationsManager>();
  reminders.AddComponent<Notification>();

  GameObject& canvas = CreateCanvas(engine, "MainCanvas", 0);
  GameObject& back = engine.CreateObject("Back", &canvas);
  back.AddRectTransform().Stretch();
  Image& backImage = AddImage(back, {}, Sprite::Of(Shape::RoundRect), 0);
  backImage.raycastTarget = false;

  GameObject& title = CreateUi(engine, "Title", canvas, {0.5f, 0.68f}, {0, 0}, {900, 260});
  Text& titleText = AddText(title, "Kelvo", 220, {});
  GameObject& subtitle = CreateUi(engine, "Subtitle", canvas, {0.5f, 0.68f}, {0, -190}, {900, 90});
  Text& subText = AddText(subtitle, "Tap three of a kind", 64, {});

  GameObject& play = CreateUi(engine, "PlayButton", canvas, {0.5f, 0.38f}, {0, 0}, {560, 200});
  Image& playImage = AddImage(play, {}, Sprite::Of(Shape::Pill), 100);
  auto& playScript = play.AddComponent<PlayButton>();
  AddButton(play, [&playScript] { playScript.OnButtonClick(); });
  GameObject& label = CreateUi(engine, "Label", play, {0.5f, 0.5f}, {0, 0}, {560, 200});
  AddText(label, "PLAY", 96, {1, 1, 1, 1});

  // Round corner buttons for the settings and the exit question.
  auto corner = [&](const char* name, float anchorX, float x, const char* symbol,
                    PanelType type) -> Image& {
    GameObject& b = CreateUi(engine, name, canvas, {anchorX, 1}, {x, -130}, {150, 150});
    Image& img = AddImage(b, {}, Sprite::Of(Shape::Circle), 0);
    auto& open = b.AddComponent<OpenPanelButtonScript>();
    open.panelType = type;
    AddButton(b, [&open] { open.OnButtonClick(); });
    GameObject& sym = CreateUi(engine, "Symbol", b, {0.5f, 0.5f}, {0, 0}, {150, 150});
    AddText(sym, symbol, 80, {1, 1, 1, 1});
    return img;
  };
  Image& settingsImage = corner("SettingsButton", 1, -130, "\u2630", PanelType::Settings);
  Image& exitImage = corner("ExitButton", 0, 130, "\u2715", PanelType::Exit);

  canvas.AddComponent<MainBackScript>();
  auto& theme = canvas.AddComponent<MainMenuTheme>();
  theme.settings = &settingsImage;
  theme.exit = &exitImage;
  theme.back = &backImage;
  theme.play = &playImage;
  theme.title = &titleText;
  theme.subtitle = &subText;
}

}  // namespace kelvo
