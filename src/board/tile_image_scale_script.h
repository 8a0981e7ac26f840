#pragma once
// Sizes a tile's icon by the icon size chosen in the settings.
#include "platform/core/engine.h"

namespace kelvo {

class TileImageScaleScript : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override { OnTileScaleChanged(); }
  void OnTileScaleChanged();

 private:
  EventSubscription token_;
};

}  // namespace kelvo
