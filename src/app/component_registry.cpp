/*
 * Builds the table that maps type names in panel files to functions that attach and configure the
 * matching component. InstallGameTemplates has BuildComponentRegistry fill the table, gives it to
 * a new template library and publishes that library through UiTemplateLibrary::current. The
 * Register functions each add one group of types and do not depend on each other, but the former
 * names are added last because they look up entries made before them. Faults in a template's
 * fields are thrown as TemplateFault when a panel is built, not when the table is filled.
 */
#include "app/component_registry.h"

#include <memory>

#include "ads/ad_actions.h"
#include "ads/ads_components.h"
#include "board/canvas_panels.h"
#include "board/coin_counter.h"
#include "board/game_won_panel.h"
#include "board/help_price_script.h"
#include "board/level_actions.h"
#include "board/rate_panel_back_script.h"
#include "board/won_particle_system_script.h"
#include "menus/animation_speed_slider_script.h"
#include "menus/ask_reminders_panel.h"
#include "menus/camera_back_color_change.h"
#include "menus/chapter_pop_up.h"
#include "menus/close_panel_button_script.h"
#include "menus/coin_balance_label.h"
#include "menus/difficulty_level_script.h"
#include "menus/fade_in_script.h"
#include "menus/grid_layout.h"
#include "menus/icon_pack_card.h"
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
#include "menus/panel_stack_entry.h"
#include "menus/popup_script.h"
#include "menus/settings_ui_color_script.h"
#include "menus/star_click.h"
#include "menus/tile_image_scale_slider_script.h"
#include "menus/title_color_change.h"
#include "menus/video_panel.h"
#include "menus/video_renderer_script.h"
#include "online/online_components.h"
#include "platform/services/paths.h"
#include "platform/ui/particles.h"
#include "state/audio_manager.h"
#include "state/game_config.h"
#include "state/game_shapes.h"
#include "state/player_settings.h"
#include "state/setting_switch.h"
#include "state/theme_colors.h"
#include "state/themed_graphics_script.h"

namespace kelvo {

namespace {
// The one-action buttons: the action named in the template, from the table of the part of the
// game it acts on.
const ButtonAction* GameAction(std::string_view name) {
  // The first table holding the name wins, so a level action would hide a menu, sound or ad action
  // of the same name.
  for (std::span<const ButtonAction> table :
       {LevelActions(), MenuActions(), SoundActions(), AdActions()})
    if (const ButtonAction* a = FindAction(table, name)) return a;
  return nullptr;
}

void RegisterActionButtons(ComponentRegistry& r) {
  r.Register("ActionButton", [](ComponentContext& ctx) {
    const std::string name = ctx.Required("action");
    const ButtonAction* action = GameAction(name);
    // The message quotes the name as the template wrote it, so a misspelt action can be found in
    // the panel file.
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
    // The lookup happens once, at registration, and the lambda keeps the pointer and dereferences
    // it without a check. Each name in kOldTypes must therefore exist in one of the action tables,
    // and those tables must live as long as the registry.
    const ButtonAction* action = GameAction(name);
    r.Register(type, [action](ComponentContext& ctx) { AddActionButton(ctx.object(), *action); });
  }
}

void RegisterPanelParts(ComponentRegistry& r) {
  // The string is the name panel files use, so it has to stay as it is when the class is renamed,
  // or the old one has to go into kFormerNames.
  r.Register("PanelStackEntry", PanelStackEntry::FromTemplate);
  r.Register("PopupScript", PopupScript::FromTemplate);
  r.Register("FadeInScript", FadeInScript::FromTemplate);
  r.Register("OpenPanelButtonScript", OpenPanelButtonScript::FromTemplate);
  r.Register("ClosePanelButtonScript", ClosePanelButtonScript::FromTemplate);
  r.Register("StarClick", StarClick::FromTemplate);
  r.Register("AskRemindersPanel", AskRemindersPanel::FromTemplate);
}

void RegisterSoundParts(ComponentRegistry& r) {
  r.Register("SettingSwitch", SettingSwitch::FromTemplate);
}

void RegisterLevelParts(ComponentRegistry& r) {
  r.Register("HelpPriceScript", HelpPriceScript::FromTemplate);
  r.Register("CoinCounter", CoinCounter::FromTemplate);
  r.Register("RatePanelBackScript", RatePanelBackScript::FromTemplate);
  // The engine's widgets know no template fields: the game reads theirs here.
  r.Register("ParticleSystem", [](ComponentContext& ctx) {
    auto& ps = ctx.object().AddComponent<ParticleSystem>();
    // The current value of the field is passed as the fallback, so a template names just the
    // values it changes and the defaults stay in ParticleSystem itself.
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
    // Without the field the list stays as the component made it. With it, the colours are appended
    // in the template's order, and each entry must be a string.
    if (ctx.Has("accentColors"))
      for (const auto& c : ctx.fields()["accentColors"])
        ps.accentColors.push_back(ctx.ResolveColor(c.get<std::string>()));
    // A missing shape means a star. The comparison is exact, so "star" in lower case ends in the
    // fault below instead of falling back to the default.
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
  r.Register("WonParticleSystemScript", WonParticleSystemScript::FromTemplate);
  r.Register("GameWonPanel", GameWonPanel::FromTemplate);
}

void RegisterThemeParts(ComponentRegistry& r) {
  r.Register("ObjectColorChangeScript", ObjectColorChangeScript::FromTemplate);
  r.Register("LargeTextUIColor", LargeTextUIColor::FromTemplate);
  r.Register("CameraBackColorChange", CameraBackColorChange::FromTemplate);
  r.Register("TitleColorChange", TitleColorChange::FromTemplate);
  r.Register("CoinBalanceLabel", CoinBalanceLabel::FromTemplate);
}

void RegisterLevelMapParts(ComponentRegistry& r) {
  r.Register("LevelPanelScript", LevelPanelScript::FromTemplate);
  r.Register("LevelsOriginalScrollContentScript", LevelsOriginalScrollContentScript::FromTemplate);
  r.Register("LevelDotsChangeScript", LevelDotsChangeScript::FromTemplate);
  r.Register("LevelOriginal", LevelOriginal::FromTemplate);
  r.Register("Level", Level::FromTemplate);
  r.Register("ChapterPopUp", ChapterPopUp::FromTemplate);
  r.Register("GridLayout", GridLayout::FromTemplate);
}

void RegisterIconPackParts(ComponentRegistry& r) {
  r.Register("IconPackCard", IconPackCard::FromTemplate);
  r.Register("IconPanelScript", IconPanelScript::FromTemplate);
}
void RegisterSettingsParts(ComponentRegistry& r) {
  r.Register("Slider", [](ComponentContext& ctx) {
    // The range is 0 to 1 unless the template gives "min" or "max", and the fill and handle nodes
    // may be left out.
    auto& s = ctx.object().AddComponent<Slider>();
    s.minValue = ctx.Float("min", 0);
    s.maxValue = ctx.Float("max", 1);
    s.fill = ctx.OptionalNode("fill");
    s.handle = ctx.OptionalNode("handle");
    // Comes after the range and the nodes are assigned, so that SetValue works with the template's
    // values and not the defaults. With "min" 0.5 and "max" 2 the slider starts from 0.5.
    s.SetValue(s.minValue);
  });
  r.Register("DifficultyLevelScript", DifficultyLevelScript::FromTemplate);
  r.Register("AnimationSpeedSliderScript", AnimationSpeedSliderScript::FromTemplate);
  r.Register("TileImageScaleSliderScript", TileImageScaleSliderScript::FromTemplate);
  r.Register("SettingsUIColorScript", SettingsUIColorScript::FromTemplate);
}

void RegisterTutorialParts(ComponentRegistry& r) {
  r.Register("VideoPlayer", [](ComponentContext& ctx) {
    // The clip is a file of the baked assets; "{theme}" in its name stands for the theme it
    // was recorded in, the one the panel opens in.
    auto& v = ctx.object().AddComponent<VideoPlayer>();
    std::string clip = ctx.Required("clip");
    // May be null when no settings are provided; the purple recording is then chosen.
    const PlayerSettings* settings = ctx.object().engine().Service<PlayerSettings>();
    // The 7 is the length of "{theme}". In "a_{theme}.mp4" the match is at 2, so characters 2 to 8
    // give way to the theme's name. Just the first occurrence is replaced, and a clip without the
    // mark is used as written.
    if (const auto at = clip.find("{theme}"); at != std::string::npos)
      clip.replace(at, 7, ToString(settings ? settings->uiColor : UIColor::Purple));
    // The clip is named relative to the assets folder, without a leading slash.
    v.clip = Resources().assets + "/" + clip;
    v.loop = ctx.Bool("loop", true);
  });
  r.Register("VideoPanel", VideoPanel::FromTemplate);
  r.Register("VideoRendererScript", VideoRendererScript::FromTemplate);
}
}  // namespace

// The ads and online parts add their types to the same registry through their own functions. A new
// group has to be registered before the former names are handled at the end.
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
  // The names these components had before they were renamed, which panel files carry.
  constexpr std::pair<const char*, const char*> kFormerNames[] = {
      {"DeactivateObjectScript", "PanelStackEntry"}, {"TilesGameObjScript", "IconPackCard"},
      {"ShopAvailableScript", "CoinBalanceLabel"},   {"PiggyBankScript", "CoinCounter"},
      {"FlipButtonScript", "SettingSwitch"},         {"UIColorCustomGrid", "GridLayout"},
      {"AskSiginPanelScript", "AskSignInPanel"}};
  // A former name gets the same builder as the current one, so old and new panel files produce the
  // same component. Find's result is dereferenced unchecked, so the current name must already be
  // registered. AskSignInPanel is not among the types registered directly above, which is why this
  // loop also has to follow the ads and online calls.
  for (const auto& [former, name] : kFormerNames) r.Register(former, *r.Find(name));
  return r;
}

void InstallGameTemplates(const std::string& folder) {
  // The static pointer owns the library for the rest of the run, while UiTemplateLibrary::current
  // merely points at it.
  static std::unique_ptr<UiTemplateLibrary> library;
  // On a second call the new library is complete before the old one is destroyed. References into
  // the old library's templates do not survive this, and current has to be set again right after.
  library = std::make_unique<UiTemplateLibrary>(folder, BuildComponentRegistry());
  UiTemplateLibrary::current = library.get();
}

}  // namespace kelvo
