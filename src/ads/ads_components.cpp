#include "ads/ads_components.h"

namespace kelvo {

void RegisterAdsComponents(ComponentRegistry& /*registry*/) {}

}  // namespace kelvo
