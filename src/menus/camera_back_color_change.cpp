#include "menus/camera_back_color_change.h"

#include "state/game_manager.h"
#include "state/template_fields.h"

namespace kelvo {

void CameraBackColorChange::OnEnable() {
  if (GameManager* gm = GameManager::Instance)
    token_ = gm->UIColorChange.Subscribe([this] { ChangeColor(); });
  ChangeColor();
}

void CameraBackColorChange::OnDisable() {
  token_.Reset();
}

void CameraBackColorChange::ChangeColor() {
  GameManager* gm = GameManager::Instance;
  if (!gm) return;
  engine().camera().clear = gm->uiColor == UIColor::Dark ? gm->Dark12 : gm->GetCurrentLightColor();
}

void CameraBackColorChange::FromTemplate(ComponentContext& ctx) {
  ctx.object().AddComponent<CameraBackColorChange>();
}

}  // namespace kelvo
