/*
 * Sets its object's scale from the player settings, at Start and at each TileScaleChanged event
 * while enabled, with 0.35 when there are no settings.
 */
#include "board/tile_image_scale_script.h"

#include "state/game_events.h"
#include "state/player_settings.h"

namespace kelvo {

void TileImageScaleScript::OnEnable() {
  if (engine().Service<GameEvents>())
    token_ = engine().Service<GameEvents>()->TileScaleChanged.Subscribe(
        [this] { OnTileScaleChanged(); });
}

void TileImageScaleScript::OnDisable() {
  token_.Reset();
}

void TileImageScaleScript::OnTileScaleChanged() {
  const PlayerSettings* settings = engine().Service<PlayerSettings>();
  const float s = settings ? settings->tileScaleSize : 0.35f;
  gameObject().transform().SetLocalScale({s, s, 1});
}

}  // namespace kelvo
