#include "state/game_config.h"

namespace kelvo {

GameConfig& Config() {
  static GameConfig config{KELVO_DATA_DIR, KELVO_ASSET_DIR};
  return config;
}

}  // namespace kelvo
