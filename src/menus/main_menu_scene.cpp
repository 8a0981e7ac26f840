#include "menus/main_menu_scene.h"

#include "ads/ads_manager.h"
#include "menus/play_button.h"
#include "online/analytics_manager.h"
#include "online/api_manager.h"
#include "platform/ui_builder.h"
#include "state/audio_manager.h"
#include "state/game_manager.h"
#include "state/gpgs_manager.h"

namespace kelvo {

namespace {
// Paints the menu in the current theme once the state hub has loaded it.
class MainMenuTheme : public Component {
 public:
  Image* back = nullptr;
  Image* play = nullptr;
  Text* title = nullptr;
  Text* subtitle = nullptr;
  void Start() override {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    engine().camera().clear = gm->GetCurrentBackroungdColor();
    back->color = gm->GetCurrentLightColor();
    play->color = gm->GetCurrentMediumColor();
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

  auto& theme = canvas.AddComponent<MainMenuTheme>();
  theme.back = &backImage;
  theme.play = &playImage;
  theme.title = &titleText;
  theme.subtitle = &subText;
}

}  // namespace kelvo
