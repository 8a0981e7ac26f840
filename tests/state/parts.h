#pragma once
// The parts of the app's state a test reaches through the engine its GameManager runs in.
#include "platform/core/engine.h"
#include "state/player_settings.h"
#include "state/progress.h"

namespace kelvo {

inline PlayerSettings& SettingsOf(const Component& c) {
  return *c.engine().Service<PlayerSettings>();
}

inline Progress& ProgressOf(const Component& c) {
  return *c.engine().Service<Progress>();
}

}  // namespace kelvo
