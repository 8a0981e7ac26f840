#pragma once
// What our house ad says: the game's name and a coin on a cream card, and a KEEP PLAYING
// button that closes the ad once its close mark shows.
#include "platform/core/engine.h"
#include "platform/services/ads_house.h"

namespace kelvo {

void BuildHouseAdCard(GameObject& card, HouseAdService& ad);

}  // namespace kelvo
