/*
 * Shows one boolean of PlayerSettings as a dot at one of two points, with colours to match. A tap
 * only calls the matching Change method on the settings; the dot moves in UpdatePosition, which
 * runs from Start and on SettingSwitched and reads the value back, so the view keeps no state that
 * decides anything. UIColorChange repaints without moving the dot. FromTemplate binds the nodes
 * and the tap handler.
 */
#include "state/setting_switch.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"
#include "state/theme.h"

namespace kelvo {

namespace {
bool IsOn(const PlayerSettings& settings, ButtonType type) {
  switch (type) {
    case ButtonType::Sound:
      return settings.sound;
    case ButtonType::Music:
      return settings.music;
    case ButtonType::PersonalisedAds:
      return settings.adConsent;
    case ButtonType::Reminders:
      return settings.reminders;
  }
  // Only a value outside the four cases gets here, and it reads as off.
  return false;
}
}  // namespace

// Both handlers capture this, so their tokens are members that OnDisable resets. With no
// GameEvents the switch is still placed once by Start but follows no later change.
void SettingSwitch::OnEnable() {
  GameEvents* gameEvents = engine().Service<GameEvents>();
  if (!gameEvents) return;
  flipToken_ = gameEvents->SettingSwitched.Subscribe([this](ButtonType b) { UpdatePosition(b); });
  colorToken_ = gameEvents->UIColorChange.Subscribe([this] { ChangeColor(); });
}

void SettingSwitch::OnDisable() {
  flipToken_.Reset();
  colorToken_.Reset();
}

void SettingSwitch::UpdatePosition(ButtonType button) {
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  // The event carries the type that flipped, and a switch of another type keeps its dot where it
  // is. Start passes the switch's own type, so that call always matches.
  if (settings && button == buttonType) {
    isOn = IsOn(*settings, buttonType);

    GameObject* point = isOn ? onPoint : offPoint;
    if (topDot && topDot->rect() && point && point->rect())
      topDot->rect()->anchoredPosition = point->rect()->anchoredPosition;
  }
  // Comes after isOn is set, because the back's colour depends on it.
  ChangeColor();
}

void SettingSwitch::ChangeColor() {
  const Theme* theme = engine().Service<Theme>();
  if (!theme) return;
  const bool dark = theme->IsDark();
  if (topDotImage) topDotImage->color = dark ? theme->DarkScreen() : theme->Dark();
  if (borderImage) borderImage->color = dark ? theme->DarkButton() : theme->Dark();
  // The back alone depends on isOn: in a colour theme it is Medium when on and Light when off.
  if (backDotImage)
    backDotImage->color = dark ? (isOn ? theme->DarkInk() : theme->DarkCard())
                               : (isOn ? theme->Medium() : theme->Light());
}

void SettingSwitch::OnFlipButtonClick() {
  PlayerSettings* settings = engine().Service<PlayerSettings>();
  if (!settings) return;
  switch (buttonType) {
    case ButtonType::Sound:
      settings->ChangeSound();
      break;
    case ButtonType::Music:
      settings->ChangeMusic();
      break;
    case ButtonType::PersonalisedAds:
      settings->ChangeAdConsent();
      break;
    case ButtonType::Reminders:
      settings->ChangeReminders();
      break;
  }
}

void SettingSwitch::FromTemplate(ComponentContext& ctx) {
  auto& c = ctx.object().AddComponent<SettingSwitch>();
  const std::string type = ctx.Required("buttonType");
  const std::pair<const char*, ButtonType> types[] = {
      {"Sound", ButtonType::Sound},
      {"Music", ButtonType::Music},
      {"PersonalisedAds", ButtonType::PersonalisedAds},
      {"Reminders", ButtonType::Reminders}};
  // The match is exact, so "sound" is refused where "Sound" is accepted.
  const auto* found = std::find_if(std::begin(types), std::end(types),
                                   [&type](const auto& t) { return type == t.first; });
  if (found == std::end(types)) throw TemplateFault{"bad buttonType '" + type + "'"};
  c.buttonType = found->second;
  c.offPoint = &ctx.Node("offPoint");
  c.onPoint = &ctx.Node("onPoint");
  c.topDot = &ctx.Node("topDot");
  c.topDotImage = &ctx.NodeComponent<Image>("topDot");
  c.backDotImage = &ctx.NodeComponent<Image>("backDot");
  // The border may be absent and stay null, which both Claim and ChangeColor check for.
  c.borderImage = ctx.OptionalNodeComponent<Image>("border");
  // Claiming clears each colour role, so the theme follower skips these graphics and does not
  // paint over what ChangeColor sets.
  for (Graphic* g : {static_cast<Graphic*>(c.topDotImage), static_cast<Graphic*>(c.backDotImage),
                     static_cast<Graphic*>(c.borderImage)})
    Claim(g);
  EnsureButton(ctx.object()).onClick.Add([&c] { c.OnFlipButtonClick(); });
}

}  // namespace kelvo
