#pragma once
// The one-time question after a won level: shall the game remind the player to come back?
// Yes turns the reminders on; no, the back key or leaving the panel any other way keeps them
// off. Either way the question is not asked again (the settings' switch still changes it).
#include "platform/core/engine.h"

namespace kelvo {

class ComponentContext;

class AskRemindersPanel : public Component {
 public:
  // Adds one to the template node, with the fields the template gives.
  static void FromTemplate(ComponentContext& ctx);
  void YesButton();
  void NoButton();
  void OnDisable() override;

 private:
  void Answer(bool on);
  bool answered_ = false;
};

}  // namespace kelvo
