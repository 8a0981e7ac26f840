#pragma once
// Where the game finds its design data and baked assets: Resources() (platform/services/paths.h)
// unless tests or tools point these elsewhere before the first scene loads.
#include <string>

namespace kelvo {

struct GameConfig {
  std::string dataDir;   // data/: levels, palette, sound table, icons
  std::string assetDir;  // baked at build time: icon atlas, sounds
};

GameConfig& Config();

}  // namespace kelvo
