/*
 * Creates the configuration from Resources() on first use and shares it afterwards.
 */
#include "state/game_config.h"

#include "platform/services/paths.h"

namespace kelvo {

GameConfig& Config() {
  static GameConfig config{Resources().data, Resources().assets};
  return config;
}

}  // namespace kelvo
