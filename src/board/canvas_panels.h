#pragma once
// The level's panel switcher: creates the in-level panels when the hub asks for them (the
// end and won panels a moment after the outcome) and answers the back key.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class CanvasPanels : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OpenPanel(PanelType num);

  struct Entry {
    const char* templateName;
    float delay;  // seconds, times the animation speed; 0 creates at once
  };
  // Null templateName for types the level ignores.
  static Entry EntryFor(PanelType type);

 private:
  EventToken openToken_ = 0;
};

}  // namespace kelvo
