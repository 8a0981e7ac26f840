/*
 * Lets a button choose one theme and show a marker while that theme is the current one. A press
 * only asks the settings to change; the marker is drawn from the settings at Start and on each
 * UIColorChange event while enabled, so the buttons need not know of each other.
 */
#include "menus/settings_ui_color_script.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"

namespace kelvo {

void SettingsUIColorScript::OnEnable() {
  if (GameEvents* gameEvents = engine().Service<GameEvents>())
    token_ = gameEvents->UIColorChange.Subscribe([this] { UpdateUIColor(); });
}

void SettingsUIColorScript::OnDisable() {
  token_.Reset();
}

void SettingsUIColorScript::Start() {
  UpdateUIColor();
}

void SettingsUIColorScript::UpdateUIColor() {
  // Compares with the stored theme, not with the last press, so the same call shows one button's
  // marker and hides another's.
  if (const PlayerSettings* settings = engine().Service<PlayerSettings>();
      backDotObject && settings)
    backDotObject->SetActive(settings->uiColor == uiColor);
}

void SettingsUIColorScript::OnButtonClick() {
  if (PlayerSettings* settings = engine().Service<PlayerSettings>())
    settings->ChangeTheme(static_cast<int>(uiColor));
}

void SettingsUIColorScript::FromTemplate(ComponentContext& ctx) {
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
  // The handler keeps a reference to the component, so the component must live as long as the
  // button can be pressed.
  ClickingButton(ctx.object()).onClick.Add([&c] { c.OnButtonClick(); });
}

}  // namespace kelvo
