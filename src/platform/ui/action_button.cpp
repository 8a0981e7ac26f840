/*
 * Ties a button's click to a ButtonAction through an ActionButton component, and finds actions by
 * name in a table.
 */
#include "platform/ui/action_button.h"

#include <algorithm>

#include "platform/ui/ui.h"

namespace kelvo {

void ActionButton::Press() {
  if (action && action->run) action->run(engine());
}

ActionButton& AddActionButton(GameObject& object, const ButtonAction& action) {
  auto& a = object.AddComponent<ActionButton>();
  // Only the address is kept, so the action must outlive the component; a temporary passed here
  // would leave it dangling.
  a.action = &action;
  Button* b = object.GetComponent<Button>();
  if (!b) b = &object.AddComponent<Button>();
  b->playsClick = b->playsClick || action.heard;
  b->onClick.Add([&a] { a.Press(); });
  return a;
}

const ButtonAction* FindAction(std::span<const ButtonAction> table, std::string_view name) {
  const auto found = std::find_if(table.begin(), table.end(),
                                  [name](const ButtonAction& a) { return a.name == name; });
  return found == table.end() ? nullptr : &*found;
}

}  // namespace kelvo
