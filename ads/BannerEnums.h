#pragma once
#include <cstdint>

#include "platform/ads_sdk/ads_types.h"

namespace Vantrel {

enum class BannerAdType : int32_t { BANNER = 0, BANNER_1 = 1, MEDIUM_RECTANGLE = 2, SMART_BANNER = 3 };

enum class BannerAdPosition : int32_t { TOP_LEFT = 0, TOP_CENTER = 1, TOP_RIGHT = 2, BOTTOM_LEFT = 3, BOTTOM_CENTER = 4, BOTTOM_RIGHT = 5 };

// Size requested for a banner type; unknown values get the standard banner.
bz::ads::AdSize AdSizeFor(BannerAdType type);
// SDK position for a banner position; unknown values get the top centre.
bz::ads::AdPosition AdPositionFor(BannerAdPosition position);

}  // namespace Vantrel
