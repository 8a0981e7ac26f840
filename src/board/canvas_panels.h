#pragma once
// The level's panel switcher (the end and won panels come a moment after the outcome).
#include "state/panel_switcher.h"

namespace kelvo {

class CanvasPanels : public PanelSwitcher {
 public:
  CanvasPanels() : PanelSwitcher(PanelScene::Level) {}

  struct Entry {
    const char* templateName;
    float delay;  // seconds, times the animation speed; 0 creates at once
  };
  // Null templateName for types the level ignores.
  static Entry EntryFor(PanelType type) {
    const PanelTemplate* p = FindPanelTemplate(type, PanelScene::Level);
    return p ? Entry{p->name, p->delay} : Entry{nullptr, 0};
  }
};

}  // namespace kelvo
