#pragma once
// A button with one action: its template names the action ("action": "home"), and each part of
// the game hands over the table of the actions it owns (the level's, the menu's, the sound's),
// so a button needs no class of its own.
#include <span>
#include <string_view>

#include "platform/core/engine.h"

namespace kelvo {

struct ButtonAction {
  std::string_view name;
  void (*run)(Engine&);
  bool heard = true;  // the button's click sound, before the action runs
};

class ActionButton : public Component {
 public:
  const ButtonAction* action = nullptr;
  // What the button's click does.
  void Press();
};

// Gives the object a button that runs the action, heard as the action says.
ActionButton& AddActionButton(GameObject& object, const ButtonAction& action);

// The action of that name in the table, or null.
const ButtonAction* FindAction(std::span<const ButtonAction> table, std::string_view name);

}  // namespace kelvo
