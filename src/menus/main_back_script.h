#pragma once
// The main menu's panel switcher: creates the menu's panels when the hub asks for them and
// lets the back key close the topmost one.
#include "platform/core/engine.h"
#include "state/game_types.h"

namespace kelvo {

class MainBackScript : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OpenPanel(PanelType num);

  // The template a type opens in the main menu; null for types the menu ignores.
  static const char* TemplateFor(PanelType type);

 private:
  EventToken openToken_ = 0;
};

}  // namespace kelvo
