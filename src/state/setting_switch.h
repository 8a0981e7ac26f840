#pragma once
// An on/off switch of a setting: sound, music, personalised ads or reminders.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class SettingSwitch : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  ButtonType buttonType = ButtonType::Sound;
  GameObject* offPoint = nullptr;
  GameObject* onPoint = nullptr;
  GameObject* topDot = nullptr;
  Image* topDotImage = nullptr;
  Image* backDotImage = nullptr;
  Image* borderImage = nullptr;
  bool isOn = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override { UpdatePosition(buttonType); }

  void UpdatePosition(ButtonType button);
  void ChangeColor();
  void OnFlipButtonClick();

 private:
  EventSubscription flipToken_, colorToken_;
};

}  // namespace kelvo
