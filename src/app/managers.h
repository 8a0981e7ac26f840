#pragma once
// The game's managers: built once, on the first main menu, and kept across scene loads.
#include "platform/core/engine.h"

namespace kelvo {

// Does nothing while they are there (the main menu loaded again).
void BuildManagers(Engine& engine);

}  // namespace kelvo
