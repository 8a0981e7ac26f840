/*
 * Applies the game manager's tile icon scale to its object at the start and on every
 * TileImageScale raise while enabled, using 0.35 when there is no manager.
 */
#include "board/tile_image_scale_script.h"

#include "state/game_manager.h"

namespace kelvo {

void TileImageScaleScript::OnEnable() {
  if (GameManager::Instance)
    token_ = GameManager::Instance->TileImageScale.Add([this] { OnTileScaleChanged(); });
}

void TileImageScaleScript::OnDisable() {
  if (GameManager::Instance) GameManager::Instance->TileImageScale.Remove(token_);
  token_ = 0;
}

void TileImageScaleScript::OnTileScaleChanged() {
  const float s = GameManager::Instance ? GameManager::Instance->tileScaleSize : 0.35f;
  gameObject().transform().SetLocalScale({s, s, 1});
}

}  // namespace kelvo
