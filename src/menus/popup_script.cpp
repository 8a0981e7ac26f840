/*
 * Slides a window between its resting place and a point one canvas height below. Awake records
 * both ends, each enable starts the slide up, and a ClosePanel event carrying the same panel type
 * starts the slide down.
 */
#include "menus/popup_script.h"

#include "state/game_events.h"
#include "state/player_settings.h"
#include "state/template_fields.h"

namespace kelvo {

namespace {
float Speed(const Engine& engine) {
  const PlayerSettings* settings = engine.Service<PlayerSettings>();
  // Multiplies durations, so a larger value makes the slides slower.
  return settings ? settings->animationSpeed : 1;
}
}  // namespace

void PopupScript::Awake() {
  mainTransform = gameObject().rect();
  if (!mainTransform) return;
  initialPosition = mainTransform->anchoredPosition;
  bottomPosition = {initialPosition.x, initialPosition.y - Canvas::Height(engine())};
}

void PopupScript::OnEnable() {
  if (engine().Service<GameEvents>())
    closeToken_ =
        engine().Service<GameEvents>()->ClosePanel.Subscribe([this](PanelType p) { PopOut(p); });
  if (!mainTransform) return;
  engine().tweens().StopFor(&gameObject());
  // The delay lengthens the slide instead of pausing before it: timeDelay 0.2 at speed 1 gives 0.2
  // + 0.3 = 0.5 seconds.
  engine()
      .tweens()
      .MoveAnchored(gameObject(), initialPosition, (timeDelay + kSlide) * Speed(engine()))
      .From(Vec3{bottomPosition.x, bottomPosition.y, 0});
}

void PopupScript::OnDisable() {
  closeToken_.Reset();
}

void PopupScript::PopOut(PanelType type) {
  if (type != panelType || !mainTransform) return;
  engine().tweens().StopFor(&gameObject());
  engine().tweens().MoveAnchored(gameObject(), bottomPosition, kSlide * Speed(engine()));
}

void PopupScript::FromTemplate(ComponentContext& ctx) {
  WithPanelType<PopupScript>(ctx).timeDelay = ctx.Float("timeDelay");
}

}  // namespace kelvo
