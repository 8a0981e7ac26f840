#pragma once
// What the level's one-action buttons do (the panels' and the bottom bar's), by the names
// their templates give: "home", "next", "restart", "tryAgain", "skipLevel", "undo", "hint",
// "shuffle", "quickErase".
#include <span>

#include "platform/ui/action_button.h"

namespace kelvo {

std::span<const ButtonAction> LevelActions();

// The level's action of that name; the name must be one of the table's.
const ButtonAction& LevelAction(std::string_view name);

}  // namespace kelvo
