#pragma once
// A panel's backdrop that fades in when the panel shows and out when it closes.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class FadeInScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  PanelType panelType = PanelType::None;
  float intialFade = 1;  // the image's alpha as designed
  Image* mainImage = nullptr;

  static constexpr float kFadeIn = 0.5f;
  static constexpr float kFadeOut = 0.15f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FadeOut(PanelType type);

 private:
  EventSubscription closeToken_;
};

}  // namespace kelvo
