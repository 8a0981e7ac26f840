#pragma once
// The browser test's view of the game (window.kelvoProbe in the page): see web_probe.cpp.
#include "platform/core/engine.h"

namespace kelvo {

void ProbeEngine(Engine& engine);

}  // namespace kelvo
