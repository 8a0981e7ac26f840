#include "app/component_registry.h"

#include <memory>

#include "ads/ads_components.h"
#include "board/canvas_panels.h"
#include "board/game_won_panel.h"
#include "board/hint.h"
#include "board/home.h"
#include "board/next.h"
#include "board/piggy_bank_script.h"
#include "board/rate_panel_back_script.h"
#include "board/reset.h"
#include "board/shuffle.h"
#include "board/skip_level_script.h"
#include "board/try_again.h"
#include "board/undo.h"
#include "board/won_particle_system_script.h"
#include "menus/close_panel_button_script.h"
#include "menus/deactivate_object_script.h"
#include "menus/fade_in_script.h"
#include "menus/open_panel_button_script.h"
#include "menus/play_button.h"
#include "menus/popup_script.h"
#include "menus/quit_game.h"
#include "menus/rate_app.h"
#include "menus/sceen_capture.h"
#include "menus/share.h"
#include "menus/star_click.h"
#include "online/online_components.h"
#include "platform/ui/particles.h"
#include "state/audio_manager.h"
#include "state/flip_button_script.h"
#include "state/game_config.h"
#include "state/game_manager.h"

namespace kelvo {

namespace {
PanelType PanelField(const ComponentContext& ctx, std::string_view field) {
  const std::string name = ctx.Required(field);
  for (int i = 0; i <= static_cast<int>(PanelType::AskPanel); ++i)
    if (name == ToString(static_cast<PanelType>(i))) return static_cast<PanelType>(i);
  throw TemplateFault{"'" + std::string(field) + "' is no panel type: '" + name + "'"};
}

// A component whose one operation answers its own object's button.
template <class T, void (T::*Click)()>
void Clickable(ComponentRegistry& r, std::string type) {
  r.Register(std::move(type), [](ComponentContext& ctx) {
    T& c = ctx.object().AddComponent<T>();
    EnsureButton(ctx.object()).onClick.Add([&c] { (c.*Click)(); });
  });
}

template <class T>
T& WithPanelType(ComponentContext& ctx) {
  T& c = ctx.object().AddComponent<T>();
  c.panelType = PanelField(ctx, "panelType");
  return c;
}

template <class T>
T* OptionalComponent(const ComponentContext& ctx, std::string_view field) {
  GameObject* o = ctx.OptionalNode(field);
  if (!o) return nullptr;
  return &ctx.NodeComponent<T>(field);
}

const Palette& GamePalette() {
  if (GameManager::Instance) return *GameManager::Instance;
  // Without the hub (a bare test engine) the palette file's default theme stands in.
  static const Palette fallback = [] {
    std::string error;
    auto p = LoadPalette(Config().dataDir + "/palette.json", error);
    return p ? *p : Palette{};
  }();
  return fallback;
}

std::optional<Color> GameColor(std::string_view name) {
  GameManager* gm = GameManager::Instance;
  const Palette& p = GamePalette();
  const auto theme = static_cast<std::size_t>(gm ? gm->uiColor : UIColor::Purple);
  const bool dark = gm && gm->uiColor == UIColor::Dark;
  if (name == "theme:light") return gm ? gm->GetCurrentLightColor() : p.LightColor[theme];
  if (name == "theme:medium") return gm ? gm->GetCurrentMediumColor() : p.MediumColor[theme];
  if (name == "theme:dark") return gm ? gm->GetCurrentDarkColor() : p.DarkColor[theme];
  if (name == "theme:background") return gm ? gm->GetCurrentBackroungdColor() : p.backgroudWhite;
  if (name == "theme:card") return dark ? p.Dark26 : p.white;
  if (name == "theme:text") return dark ? p.whiteText : p.DarkColor[theme];
  // Ink on a theme:dark fill, which the Dark theme makes light.
  if (name == "theme:ink") return dark ? p.Dark12 : p.white;
  if (name == "theme:reward") return p.rewardBackColors[theme];
  const std::pair<const char*, Color Palette::*> members[] = {
      {"palette:white", &Palette::white},
      {"palette:Dark12", &Palette::Dark12},
      {"palette:Dark26", &Palette::Dark26},
      {"palette:Dark39", &Palette::Dark39},
      {"palette:DarkC6", &Palette::DarkC6},
      {"palette:whiteBack", &Palette::whiteBack},
      {"palette:whiteShadow", &Palette::whiteShadow},
      {"palette:darkShadow", &Palette::darkShadow},
      {"palette:whiteText", &Palette::whiteText},
      {"palette:blackText", &Palette::blackText},
      {"palette:backgroudWhite", &Palette::backgroudWhite},
      {"palette:backgroudDark", &Palette::backgroudDark},
  };
  for (auto& [n, m] : members)
    if (name == n) return p.*m;
  return std::nullopt;
}

void RegisterPanelParts(ComponentRegistry& r) {
  r.Register("DeactivateObjectScript", [](ComponentContext& ctx) {
    WithPanelType<DeactivateObjectScript>(ctx).destroyObject = ctx.Bool("destroyObject", true);
  });
  r.Register("PopupScript", [](ComponentContext& ctx) {
    WithPanelType<PopupScript>(ctx).timeDelay = ctx.Float("timeDelay");
  });
  r.Register("FadeInScript", [](ComponentContext& ctx) {
    if (!ctx.object().GetComponent<Image>()) throw TemplateFault{"the node has no image to fade"};
    WithPanelType<FadeInScript>(ctx);
  });
  r.Register("OpenPanelButtonScript", [](ComponentContext& ctx) {
    auto& c = WithPanelType<OpenPanelButtonScript>(ctx);
    EnsureButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
  });
  r.Register("ClosePanelButtonScript", [](ComponentContext& ctx) {
    auto& c = WithPanelType<ClosePanelButtonScript>(ctx);
    EnsureButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
  });
  r.Register("StarClick", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<StarClick>();
    EnsureButton(ctx.Node("rateNowButton")).onClick.Add([&c] { c.RateNowButton(); });
    EnsureButton(ctx.Node("notNowButton")).onClick.Add([&c] { c.NotNowButton(); });
  });
  r.Register("SceenCapture", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<SceenCapture>();
    EnsureButton(ctx.object()).onClick.Add([&c] { c.Capture(); });
  });
  Clickable<QuitGame, &QuitGame::OnButtonClick>(r, "QuitGame");
  Clickable<RateApp, &RateApp::OnButtonClick>(r, "RateApp");
  Clickable<Share, &Share::OnButtonClick>(r, "Share");
  Clickable<PlayButton, &PlayButton::OnButtonClick>(r, "PlayButton");
}

void RegisterSoundParts(ComponentRegistry& r) {
  r.Register("FlipButtonScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<FlipButtonScript>();
    const std::string type = ctx.Required("buttonType");
    if (type != "Sound" && type != "Music") throw TemplateFault{"bad buttonType '" + type + "'"};
    c.buttonType = type == "Sound" ? ButtonType::Sound : ButtonType::Music;
    c.offPoint = &ctx.Node("offPoint");
    c.onPoint = &ctx.Node("onPoint");
    c.topDot = &ctx.Node("topDot");
    c.topDotImage = &ctx.NodeComponent<Image>("topDot");
    c.backDotImage = &ctx.NodeComponent<Image>("backDot");
    c.borderImage = OptionalComponent<Image>(ctx, "border");
    EnsureButton(ctx.object()).onClick.Add([&c] { c.OnFlipButtonClick(); });
  });
  Clickable<Sound, &Sound::SoundButton>(r, "Sound");
  Clickable<Music, &Music::MusicButton>(r, "Music");
}

void RegisterLevelParts(ComponentRegistry& r) {
  Clickable<TryAgain, &TryAgain::OnButtonClick>(r, "TryAgain");
  Clickable<SkipLevelScript, &SkipLevelScript::OnButtonClick>(r, "SkipLevelScript");
  Clickable<Reset, &Reset::ResetButtonClick>(r, "Reset");
  Clickable<Home, &Home::HomeButton>(r, "Home");
  Clickable<Next, &Next::NextButton>(r, "Next");
  Clickable<Undo, &Undo::OnUndoClick>(r, "Undo");
  Clickable<Hint, &Hint::OnHintClicked>(r, "Hint");
  Clickable<Shuffle, &Shuffle::ShuffleButtonClick>(r, "Shuffle");
  r.Register("PiggyBankScript", [](ComponentContext& ctx) {
    ctx.object().AddComponent<PiggyBankScript>().mainText = &ctx.NodeComponent<Text>("mainText");
  });
  r.Register("RatePanelBackScript", [](ComponentContext& ctx) {
    ctx.object().AddComponent<RatePanelBackScript>().back = &ctx.NodeComponent<Image>("back");
  });
  r.Register("ParticleSystem", [](ComponentContext& ctx) {
    auto& ps = ctx.object().AddComponent<ParticleSystem>();
    ps.burstCount = ctx.Int("burstCount", ps.burstCount);
    ps.speedMin = ctx.Float("speedMin", ps.speedMin);
    ps.speedMax = ctx.Float("speedMax", ps.speedMax);
    ps.angleMin = ctx.Float("angleMin", ps.angleMin);
    ps.angleMax = ctx.Float("angleMax", ps.angleMax);
    ps.gravity = ctx.Float("gravity", ps.gravity);
    ps.lifetime = ctx.Float("lifetime", ps.lifetime);
    ps.sizeMin = ctx.Float("sizeMin", ps.sizeMin);
    ps.sizeMax = ctx.Float("sizeMax", ps.sizeMax);
    ps.startColor = ctx.ColorField("startColor", ps.startColor);
    if (ctx.Has("accentColors"))
      for (const auto& c : ctx.fields()["accentColors"])
        ps.accentColors.push_back(ctx.ResolveColor(c.get<std::string>()));
    const std::string shape = ctx.String("shape", "Star");
    if (shape == "Circle")
      ps.shape = Shape::Circle;
    else if (shape == "Heart")
      ps.shape = Shape::Heart;
    else if (shape != "Star")
      throw TemplateFault{"unknown shape '" + shape + "'"};
  });
  r.Register("WonParticleSystemScript", [](ComponentContext& ctx) {
    ctx.object().AddComponent<WonParticleSystemScript>().ps =
        &ctx.NodeComponent<ParticleSystem>("ps");
  });
  r.Register("GameWonPanel", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<GameWonPanel>();
    const auto stars = ctx.Nodes("stars");
    if (stars.size() != 3) throw TemplateFault{"'stars' must name 3 nodes"};
    std::copy(stars.begin(), stars.end(), c.stars.begin());
    c.levelText = &ctx.NodeComponent<Text>("levelText");
    c.scoreText = &ctx.NodeComponent<Text>("scoreText");
    c.leftBannerText = &ctx.NodeComponent<Text>("leftBannerText");
    c.rightBannerText = &ctx.NodeComponent<Text>("rightBannerText");
    c.rewardText = &ctx.NodeComponent<Text>("rewardText");
    c.middleCircle = &ctx.NodeComponent<Image>("middleCircle");
    c.outerCircle = &ctx.Node("outerCircle");
    c.innerCircle = &ctx.Node("innerCircle");
    c.leftBanner = &ctx.Node("leftBanner");
    c.rightBanner = &ctx.Node("rightBanner");
    c.levelTextTransform = &ctx.Node("levelTextTransform");
    c.leftBannerTextTransform = &ctx.Node("leftBannerTextTransform");
    c.rightBannerTextTransform = &ctx.Node("rightBannerTextTransform");
    c.RewardCoinsText = &ctx.NodeComponent<Text>("RewardCoinsText");
    c.backImage = &ctx.NodeComponent<Image>("backImage");
    if (ctx.Has("rewardBackColors")) {
      for (const auto& col : ctx.fields()["rewardBackColors"])
        c.rewardBackColors.push_back(ctx.ResolveColor(col.get<std::string>()));
    } else {
      const auto& colors = GamePalette().rewardBackColors;
      c.rewardBackColors.assign(colors.begin(), colors.end());
    }
  });
}
}  // namespace

ComponentRegistry BuildComponentRegistry() {
  ComponentRegistry r;
  r.colors = GameColor;
  RegisterPanelParts(r);
  RegisterSoundParts(r);
  RegisterLevelParts(r);
  RegisterAdsComponents(r);
  RegisterOnlineComponents(r);
  return r;
}

void InstallGameTemplates(const std::string& folder) {
  static std::unique_ptr<UiTemplateLibrary> library;
  library = std::make_unique<UiTemplateLibrary>(folder, BuildComponentRegistry());
  UiTemplateLibrary::current = library.get();
}

}  // namespace kelvo
