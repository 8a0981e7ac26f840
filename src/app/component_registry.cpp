#include "app/component_registry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "ads/ads_components.h"
#include "board/canvas_panels.h"
#include "board/game_won_panel.h"
#include "board/help_price_script.h"
#include "board/level_actions.h"
#include "board/piggy_bank_script.h"
#include "board/rate_panel_back_script.h"
#include "board/won_particle_system_script.h"
#include "menus/animation_speed_slider_script.h"
#include "menus/ask_reminders_panel.h"
#include "menus/camera_back_color_change.h"
#include "menus/chapter_pop_up.h"
#include "menus/close_panel_button_script.h"
#include "menus/deactivate_object_script.h"
#include "menus/difficulty_level_script.h"
#include "menus/fade_in_script.h"
#include "menus/icon_panel_script.h"
#include "menus/large_text_ui_color.h"
#include "menus/level.h"
#include "menus/level_dots_change_script.h"
#include "menus/level_original.h"
#include "menus/level_panel_script.h"
#include "menus/levels_original_scroll_content_script.h"
#include "menus/menu_actions.h"
#include "menus/object_color_change_script.h"
#include "menus/open_panel_button_script.h"
#include "menus/popup_script.h"
#include "menus/settings_ui_color_script.h"
#include "menus/shop_available_script.h"
#include "menus/star_click.h"
#include "menus/tile_image_scale_slider_script.h"
#include "menus/tiles_game_obj_script.h"
#include "menus/title_color_change.h"
#include "menus/ui_color_custom_grid.h"
#include "menus/video_panel.h"
#include "menus/video_renderer_script.h"
#include "online/online_components.h"
#include "platform/services/paths.h"
#include "platform/ui/particles.h"
#include "state/audio_manager.h"
#include "state/flip_button_script.h"
#include "state/game_config.h"
#include "state/game_manager.h"
#include "state/game_shapes.h"
#include "state/theme_colors.h"
#include "state/themed_graphics_script.h"

namespace kelvo {

namespace {
PanelType PanelField(const ComponentContext& ctx, std::string_view field) {
  const std::string name = ctx.Required(field);
  for (int i = 0; i <= static_cast<int>(PanelType::AskReminders); ++i)
    if (name == ToString(static_cast<PanelType>(i))) return static_cast<PanelType>(i);
  throw TemplateFault{"'" + std::string(field) + "' is no panel type: '" + name + "'"};
}

// The one-action buttons: the action named in the template, from the table of the part of the
// game it acts on.
const ButtonAction* GameAction(std::string_view name) {
  for (std::span<const ButtonAction> table : {LevelActions(), MenuActions(), SoundActions()})
    if (const ButtonAction* a = FindAction(table, name)) return a;
  return nullptr;
}

void RegisterActionButtons(ComponentRegistry& r) {
  r.Register("ActionButton", [](ComponentContext& ctx) {
    const std::string name = ctx.Required("action");
    const ButtonAction* action = GameAction(name);
    if (!action) throw TemplateFault{"'action' names no action: '" + name + "'"};
    AddActionButton(ctx.object(), *action);
  });
  // The types these buttons had as classes of their own, which panel files may still name.
  constexpr std::pair<const char*, std::string_view> kOldTypes[] = {
      {"Home", "home"},
      {"Next", "next"},
      {"Reset", "restart"},
      {"TryAgain", "tryAgain"},
      {"SkipLevelScript", "skipLevel"},
      {"Undo", "undo"},
      {"Hint", "hint"},
      {"Shuffle", "shuffle"},
      {"PlayButton", "play"},
      {"QuitGame", "quit"},
      {"RateApp", "rate"},
      {"Share", "share"},
      {"SkipPanel", "skipTutorial"},
      {"SceenCapture", "screenshot"},
      {"Sound", "sound"},
      {"Music", "music"}};
  for (const auto& [type, name] : kOldTypes) {
    const ButtonAction* action = GameAction(name);
    r.Register(type, [action](ComponentContext& ctx) { AddActionButton(ctx.object(), *action); });
  }
}

template <class T>
T& WithPanelType(ComponentContext& ctx) {
  T& c = ctx.object().AddComponent<T>();
  c.panelType = PanelField(ctx, "panelType");
  return c;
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
    ClickingButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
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
  r.Register("AskRemindersPanel", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<AskRemindersPanel>();
    EnsureButton(ctx.Node("yesButton")).onClick.Add([&c] { c.YesButton(); });
    EnsureButton(ctx.Node("noButton")).onClick.Add([&c] { c.NoButton(); });
  });
}

void RegisterSoundParts(ComponentRegistry& r) {
  r.Register("FlipButtonScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<FlipButtonScript>();
    const std::string type = ctx.Required("buttonType");
    const std::pair<const char*, ButtonType> types[] = {
        {"Sound", ButtonType::Sound},
        {"Music", ButtonType::Music},
        {"PersonalisedAds", ButtonType::PersonalisedAds},
        {"Reminders", ButtonType::Reminders}};
    const auto* found = std::find_if(std::begin(types), std::end(types),
                                     [&type](const auto& t) { return type == t.first; });
    if (found == std::end(types)) throw TemplateFault{"bad buttonType '" + type + "'"};
    c.buttonType = found->second;
    c.offPoint = &ctx.Node("offPoint");
    c.onPoint = &ctx.Node("onPoint");
    c.topDot = &ctx.Node("topDot");
    c.topDotImage = &ctx.NodeComponent<Image>("topDot");
    c.backDotImage = &ctx.NodeComponent<Image>("backDot");
    c.borderImage = ctx.OptionalNodeComponent<Image>("border");
    for (Graphic* g : {static_cast<Graphic*>(c.topDotImage), static_cast<Graphic*>(c.backDotImage),
                       static_cast<Graphic*>(c.borderImage)})
      Claim(g);
    EnsureButton(ctx.object()).onClick.Add([&c] { c.OnFlipButtonClick(); });
  });
}

void RegisterLevelParts(ComponentRegistry& r) {
  // On the text that shows the price, or naming it in priceText; coin names the coin beside it.
  r.Register("HelpPriceScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<HelpPriceScript>();
    const std::string help = ctx.Required("help");
    const std::pair<const char*, AbilityType> helps[] = {{"Undo", AbilityType::Undo},
                                                         {"Shuffle", AbilityType::Shuffle},
                                                         {"Hint", AbilityType::Hint},
                                                         {"TryAgain", AbilityType::TryAgain},
                                                         {"Skip", AbilityType::Skip}};
    const auto* found = std::find_if(std::begin(helps), std::end(helps),
                                     [&help](const auto& h) { return help == h.first; });
    if (found == std::end(helps)) throw TemplateFault{"bad help '" + help + "'"};
    c.help = found->second;
    c.priceText = ctx.OptionalNodeComponent<Text>("priceText");
    if (!c.priceText) c.priceText = ctx.object().GetComponent<Text>();
    if (!c.priceText) throw TemplateFault{"no text for the price"};
    c.coin = ctx.OptionalNode("coin");
  });
  r.Register("PiggyBankScript", [](ComponentContext& ctx) {
    ctx.object().AddComponent<PiggyBankScript>().mainText = &ctx.NodeComponent<Text>("mainText");
  });
  r.Register("RatePanelBackScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<RatePanelBackScript>();
    c.back = &ctx.NodeComponent<Image>("back");
    Claim(c.back);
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
    if (shape == "Star")
      ps.shape = GameShape::Star;
    else if (shape == "Circle")
      ps.shape = Shape::Circle;
    else if (shape == "Heart")
      ps.shape = GameShape::Heart;
    else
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
    c.levelName = ctx.OptionalNodeComponent<Text>("levelName");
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
    // Coloured once, when the panel opens.
    for (Graphic* g : std::initializer_list<Graphic*>{c.leftBannerText, c.rightBannerText,
                                                      c.middleCircle, c.backImage, c.rewardText})
      Claim(g);
    if (ctx.Has("rewardBackColors")) {
      for (const auto& col : ctx.fields()["rewardBackColors"])
        c.rewardBackColors.push_back(ctx.ResolveColor(col.get<std::string>()));
    } else {
      const auto& colors = GamePalette().rewardBackColors;
      c.rewardBackColors.assign(colors.begin(), colors.end());
    }
  });
}
template <class G>
std::vector<G*> Graphics(const ComponentContext& ctx, std::string_view field) {
  std::vector<G*> out = ctx.NodeComponents<G>(field);
  for (G* g : out) Claim(g);
  return out;
}

void RegisterThemeParts(ComponentRegistry& r) {
  r.Register("ObjectColorChangeScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<ObjectColorChangeScript>();
    c.buttonBackgrounds = Graphics<Image>(ctx, "buttonBackgrounds");
    c.texts = Graphics<Text>(ctx, "texts");
    c.shadows = Graphics<Image>(ctx, "shadows");
    c.backPanels = Graphics<Image>(ctx, "backPanels");
    c.icons = Graphics<Image>(ctx, "icons");
    c.normalTexts = Graphics<Text>(ctx, "normalTexts");
  });
  r.Register("LargeTextUIColor", [](ComponentContext& ctx) {
    if (!ctx.object().GetComponent<Text>()) throw TemplateFault{"the node has no text"};
    auto& c = ctx.object().AddComponent<LargeTextUIColor>();
    c.darkText = ctx.ColorField("darkText");
    c.whiteText = ctx.ColorField("whiteText");
  });
  r.Register("CameraBackColorChange",
             [](ComponentContext& ctx) { ctx.object().AddComponent<CameraBackColorChange>(); });
  r.Register("TitleColorChange", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<TitleColorChange>();
    c.backs = Graphics<Image>(ctx, "backs");
    c.letters = Graphics<Text>(ctx, "letters");
    if (c.letters.size() > 6) throw TemplateFault{"a title has at most 6 letters"};
  });
  r.Register("ShopAvailableScript", [](ComponentContext& ctx) {
    ctx.object().AddComponent<ShopAvailableScript>().coins = &ctx.NodeComponent<Text>("coins");
  });
}
template <std::size_t N, class T>
std::array<T*, N> Exactly(const ComponentContext& ctx, std::string_view field) {
  std::vector<T*> found;
  if constexpr (std::is_same_v<T, GameObject>) {
    for (GameObject* o : ctx.Nodes(field)) found.push_back(o);
  } else {
    found = Graphics<T>(ctx, field);
  }
  if (found.size() != N)
    throw TemplateFault{"'" + std::string(field) + "' must name " + std::to_string(N) + " nodes"};
  std::array<T*, N> out{};
  std::copy(found.begin(), found.end(), out.begin());
  return out;
}

void RegisterLevelMapParts(ComponentRegistry& r) {
  r.Register("LevelPanelScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<LevelPanelScript>();
    c.mainText = &ctx.NodeComponent<Text>("mainText");
    c.chapterName = ctx.OptionalNodeComponent<Text>("chapterName");
    c.mainBack = &ctx.NodeComponent<Image>("mainBack");
    c.leftButton = &ctx.Node("leftButton");
    c.rightButton = &ctx.Node("rightButton");
    EnsureButton(*c.leftButton).onClick.Add([&c] { c.LeftButtonClick(); });
    EnsureButton(*c.rightButton).onClick.Add([&c] { c.RightButtonClicked(); });
  });
  r.Register("LevelsOriginalScrollContentScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<LevelsOriginalScrollContentScript>();
    c.content = &ctx.Node("content");
    c.chapterDot = ctx.String("chapterDot", c.chapterDot);
  });
  r.Register("LevelDotsChangeScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<LevelDotsChangeScript>();
    c.mainText = &ctx.NodeComponent<Text>("mainText");
    ClickingButton(ctx.object()).onClick.Add([&c] { c.ChapterClick(); });
  });
  r.Register("LevelOriginal", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<LevelOriginal>();
    c.levelNumber = ctx.Int("levelNumber", 1);
    c.levelTextObject = &ctx.Node("levelTextObject");
    c.lockObject = &ctx.Node("lockObject");
    c.stars = Exactly<3, GameObject>(ctx, "stars");
    c.levelText = &ctx.NodeComponent<Text>("levelText");
    c.levelBackgroundImage = &ctx.NodeComponent<Image>("levelBackgroundImage");
    c.lockImage = &ctx.NodeComponent<Image>("lockImage");
    c.starsImage = Exactly<3, Image>(ctx, "starsImage");
    c.tileShadow = ctx.OptionalNodeComponent<Image>("tileShadow");
    ClickingButton(ctx.object()).onClick.Add([&c] { c.OnLevelButtonClick(); });
  });
  r.Register("Level", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<Level>();
    c.levelNumber = ctx.Int("levelNumber", 1);
    c.levelTextObject = &ctx.Node("levelTextObject");
    c.lockObject = &ctx.Node("lockObject");
    c.frontTopObj = &ctx.Node("frontTopObj");
    c.stars = Exactly<3, GameObject>(ctx, "stars");
    c.levelText = &ctx.NodeComponent<Text>("levelText");
    c.lockImage = &ctx.NodeComponent<Image>("lockImage");
    c.starsImage = Exactly<3, Image>(ctx, "starsImage");
    c.back = &ctx.NodeComponent<Image>("back");
    c.front = &ctx.NodeComponent<Image>("front");
    c.frontTop = &ctx.NodeComponent<Image>("frontTop");
    ClickingButton(ctx.object()).onClick.Add([&c] { c.OnLevelButtonClick(); });
  });
  r.Register("ChapterPopUp", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<ChapterPopUp>();
    c.chapterNumber = ctx.Int("chapterNumber", 1);
    for (GameObject* o : ctx.Nodes("levelButtons")) {
      Level* l = o->GetComponent<Level>();
      if (!l) throw TemplateFault{"'levelButtons' names '" + o->name() + "', which is no Level"};
      c.levelButtons.push_back(l);
    }
    c.chapterText = &ctx.NodeComponent<Text>("chapterText");
    c.line = &ctx.NodeComponent<Image>("line");
    c.background = &ctx.NodeComponent<Image>("background");
  });
  r.Register("UIColorCustomGrid", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<UIColorCustomGrid>();
    c.rows = ctx.Int("rows", 1), c.columns = ctx.Int("columns", 1);
    if (c.rows < 1 || c.columns < 1) throw TemplateFault{"a grid needs a row and a column"};
    c.left = ctx.Int("left"), c.right = ctx.Int("right");
    c.top = ctx.Int("top"), c.bottom = ctx.Int("bottom");
    c.spacing = ctx.Vector("spacing");
  });
}
template <class E>
E EnumField(const ComponentContext& ctx, std::string_view field,
            std::initializer_list<std::pair<const char*, E>> names) {
  const std::string v = ctx.Required(field);
  for (auto& [n, e] : names)
    if (v == n) return e;
  throw TemplateFault{"'" + std::string(field) + "' is not one of its names: '" + v + "'"};
}

void RegisterIconPackParts(ComponentRegistry& r) {
  r.Register("TilesGameObjScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<TilesGameObjScript>();
    c.levelToUnlock = ctx.Int("levelToUnlock");
    c.cost = ctx.Int("cost");
    c.imageGroup = EnumField<ImageGroup>(
        ctx, "imageGroup",
        {{"Pack1", ImageGroup::Pack1}, {"Pack2", ImageGroup::Pack2}, {"Pack3", ImageGroup::Pack3}});
    c.abilityType = EnumField<AbilityType>(ctx, "abilityType",
                                           {{"None", AbilityType::None},
                                            {"ImagePack2", AbilityType::ImagePack2},
                                            {"ImagePack3", AbilityType::ImagePack3}});
    c.mainBack = &ctx.NodeComponent<Image>("mainBack");
    c.titleBack = &ctx.NodeComponent<Image>("titleBack");
    c.unlockBack = &ctx.NodeComponent<Image>("unlockBack");
    c.opaqueRect = &ctx.NodeComponent<Image>("opaqueRect");
    c.titleText = &ctx.NodeComponent<Text>("titleText");
    c.unlockText = &ctx.NodeComponent<Text>("unlockText");
    c.unlockTextObj = &ctx.Node("unlockTextObj");
    c.iconBacks = Graphics<Image>(ctx, "iconBacks");
    c.icons = Graphics<Image>(ctx, "icons");
    if (c.icons.size() != 60) throw TemplateFault{"a pack card shows exactly 60 icons"};
    ClickingButton(ctx.Node("selectButton")).onClick.Add([&c] { c.SelectImageGroup(); });
    ClickingButton(ctx.Node("unlockButton")).onClick.Add([&c] { c.UnlockAllBUtton(); });
  });
  r.Register("IconPanelScript", [](ComponentContext& ctx) {
    ctx.object().AddComponent<IconPanelScript>().iconShopPanel = &ctx.Node("iconShopPanel");
  });
}
void RegisterSettingsParts(ComponentRegistry& r) {
  r.Register("Slider", [](ComponentContext& ctx) {
    auto& s = ctx.object().AddComponent<Slider>();
    s.minValue = ctx.Float("min", 0);
    s.maxValue = ctx.Float("max", 1);
    s.fill = ctx.OptionalNode("fill");
    s.handle = ctx.OptionalNode("handle");
    s.SetValue(s.minValue);
  });
  r.Register("DifficultyLevelScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<DifficultyLevelScript>();
    c.backs = Exactly<5, Image>(ctx, "backs");
    c.labels = Exactly<5, Text>(ctx, "labels");
    c.nameText = &ctx.NodeComponent<Text>("nameText");
    Claim(c.nameText);
    const auto buttons = Exactly<5, GameObject>(ctx, "buttons");
    for (int i = 0; i < 5; ++i)
      EnsureButton(*buttons[i]).onClick.Add([&c, i] { c.SelectDifficultyLevel(i); });
  });
  r.Register("AnimationSpeedSliderScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<AnimationSpeedSliderScript>();
    c.slider = &ctx.NodeComponent<Slider>("slider");
    c.mainText = &ctx.NodeComponent<Text>("mainText");
    Claim(c.mainText);
    EnsureButton(ctx.Node("oneButton")).onClick.Add([&c] { c.OnOneClicked(); });
    EnsureButton(ctx.Node("fiveButton")).onClick.Add([&c] { c.OnFiveClicked(); });
  });
  r.Register("TileImageScaleSliderScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<TileImageScaleSliderScript>();
    c.slider = &ctx.NodeComponent<Slider>("slider");
    EnsureButton(ctx.Node("minButton")).onClick.Add([&c] { c.OnMinClicked(); });
    EnsureButton(ctx.Node("maxButton")).onClick.Add([&c] { c.OnMaxClicked(); });
  });
  r.Register("SettingsUIColorScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<SettingsUIColorScript>();
    c.uiColor = EnumField<UIColor>(ctx, "uiColor",
                                   {{"Red", UIColor::Red},
                                    {"Orange", UIColor::Orange},
                                    {"Green", UIColor::Green},
                                    {"Blue", UIColor::Blue},
                                    {"Yellow", UIColor::Yellow},
                                    {"Purple", UIColor::Purple},
                                    {"Dark", UIColor::Dark}});
    c.backDotObject = &ctx.Node("backDotObject");
    EnsureButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
  });
}

void RegisterTutorialParts(ComponentRegistry& r) {
  r.Register("VideoPlayer", [](ComponentContext& ctx) {
    // The clip is a file of the baked assets; "{theme}" in its name stands for the theme it
    // was recorded in, the one the panel opens in.
    auto& v = ctx.object().AddComponent<VideoPlayer>();
    std::string clip = ctx.Required("clip");
    if (const auto at = clip.find("{theme}"); at != std::string::npos)
      clip.replace(
          at, 7,
          ToString(GameManager::Instance ? GameManager::Instance->uiColor : UIColor::Purple));
    v.clip = Resources().assets + "/" + clip;
    v.loop = ctx.Bool("loop", true);
  });
  r.Register("VideoPanel", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<VideoPanel>();
    c.cards = Exactly<VideoPanel::kPages, GameObject>(ctx, "cards");
    c.positions = Exactly<VideoPanel::kSlots, GameObject>(ctx, "positions");
    c.dots = Exactly<VideoPanel::kPages, Image>(ctx, "dots");
    c.backs = Graphics<Image>(ctx, "backs");
    c.mainText = Graphics<Text>(ctx, "mainText");
    c.nextText = &ctx.NodeComponent<Text>("nextText");
    c.skipText = &ctx.NodeComponent<Text>("skipText");
    c.titleText = &ctx.NodeComponent<Text>("titleText");
    for (Graphic* g : {c.nextText, c.skipText, c.titleText}) Claim(g);
    EnsureButton(ctx.Node("nextButton")).onClick.Add([&c] { c.OnNextClick(); });
  });
  r.Register("VideoRendererScript", [](ComponentContext& ctx) {
    auto& c = ctx.object().AddComponent<VideoRendererScript>();
    c.num = ctx.Int("num");
    if (c.num < 0 || c.num >= VideoPanel::kPages) throw TemplateFault{"'num' is no page"};
    c.videoPlayer = &ctx.NodeComponent<VideoPlayer>("videoPlayer");
  });
}
}  // namespace

ComponentRegistry BuildComponentRegistry() {
  ComponentRegistry r;
  r.colors = ThemeColor;
  // Every panel follows a theme change while it is open.
  r.onBuilt = [](GameObject& root) { root.AddComponent<ThemedGraphicsScript>(); };
  RegisterActionButtons(r);
  RegisterPanelParts(r);
  RegisterThemeParts(r);
  RegisterLevelMapParts(r);
  RegisterIconPackParts(r);
  RegisterSettingsParts(r);
  RegisterTutorialParts(r);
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
