#pragma once
// What our house ad says: the game's name and a coin on a cream card.
#include "platform/core/engine.h"

namespace kelvo {

void BuildHouseAdCard(GameObject& card);

}  // namespace kelvo
