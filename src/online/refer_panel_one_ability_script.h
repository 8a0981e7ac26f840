#pragma once
// One reward row of the referral panel: ticked once this player has referred at least
// `unlocksAt` players.
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/ui/ui.h"

namespace kelvo {

class ReferPanelOneAbilityScript : public Component {
 public:
  int unlocksAt = 0;
  GameObject* checkmark = nullptr;
  Image* background = nullptr;
  Image* textBackground = nullptr;
  Text* mainText = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  void UpdateCheckMark();
  void ColorChange();

 private:
  EventSubscription countToken_, colorToken_;
};

}  // namespace kelvo
