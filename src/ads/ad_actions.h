#pragma once
// What the ads' one-action buttons do: "watchAd", the offer panel's watch-ad button (no ad
// ready: nothing happens but a load, and the panel stays open to try again).
#include <span>

#include "platform/ui/action_button.h"

namespace kelvo {

std::span<const ButtonAction> AdActions();

}  // namespace kelvo
