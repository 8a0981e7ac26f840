#pragma once
// A panel's window that slides in from below when the panel shows, and back down when the
// panel closes.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "state/game_types.h"

namespace kelvo {

class ComponentContext;

class PopupScript : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  float timeDelay = 0;  // seconds added to the slide-in
  PanelType panelType = PanelType::None;
  Vec2 initialPosition{};
  Vec2 bottomPosition{};
  RectTransform* mainTransform = nullptr;

  static constexpr float kSlide = 0.3f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void PopOut(PanelType type);

 private:
  EventSubscription closeToken_;
};

}  // namespace kelvo
