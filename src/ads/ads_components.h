#pragma once
// The ad components that panel templates may carry, registered by type name.
#include "platform/ui/ui_template.h"

namespace kelvo {

void RegisterAdsComponents(ComponentRegistry& registry);

}  // namespace kelvo
