#pragma once
// The main menu's panel switcher.
#include "state/panel_switcher.h"

namespace kelvo {

class MenuPanelSwitcher : public PanelSwitcher {
 public:
  MenuPanelSwitcher() : PanelSwitcher(PanelScene::Menu) {}

  // The template a type opens in the main menu; null for types the menu ignores.
  static const char* TemplateFor(PanelType type) {
    const PanelTemplate* p = FindPanelTemplate(type, PanelScene::Menu);
    return p ? p->name : nullptr;
  }
};

}  // namespace kelvo
