#pragma once
// A scene's panel switcher: opens the scene's panels from the template table when the hub
// asks for them (some a moment later), and answers the back key for the panel on top.
#include "platform/core/engine.h"
#include "state/panel_templates.h"

namespace kelvo {

class PanelSwitcher : public Component {
 public:
  explicit PanelSwitcher(PanelScene scene) : scene_(scene) {}
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OpenPanel(PanelType type);

 private:
  PanelScene scene_;
  EventSubscription openToken_;
};

}  // namespace kelvo
