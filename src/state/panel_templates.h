#pragma once
// Which template each panel type opens, in the main menu and in a level, and what the back
// key does with it on top.
#include "state/game_types.h"

namespace kelvo {

enum class PanelScene { Menu, Level };

struct PanelTemplate {
  PanelType type;
  const char* name;
  bool inMenu, inLevel;
  float delay;  // seconds in a level, times the animation speed; 0 opens at once
};

// Null when the scene does not open that type.
const PanelTemplate* FindPanelTemplate(PanelType type, PanelScene scene);

enum class BackKey { Close, Ignore, Home };
// What the back key does with this panel on top.
BackKey BackKeyFor(PanelType top, PanelScene scene);

}  // namespace kelvo
