/*
 * Turns the game's own banner types and positions into the SDK's sizes and positions, and
 * registers the names of both enums. BannerObject stores the converted values and builds or moves
 * its view with them.
 */
#include "ads/BannerEnums.h"

#include "platform/core/registry.h"

namespace Vantrel {

bz::ads::AdSize AdSizeFor(BannerAdType type) {
  switch (type) {
    case BannerAdType::MEDIUM_RECTANGLE: return bz::ads::AdSize::mediumRectangle();
    case BannerAdType::SMART_BANNER: return bz::ads::AdSize::smartBanner();
    // BANNER and BANNER_1 both end here: they differ in the ids they use, not in size.
    default: return bz::ads::AdSize::banner();
  }
}

bz::ads::AdPosition AdPositionFor(BannerAdPosition position) {
  switch (position) {
    case BannerAdPosition::TOP_LEFT: return bz::ads::AdPosition::TopLeft;
    case BannerAdPosition::TOP_CENTER: return bz::ads::AdPosition::Top;
    case BannerAdPosition::TOP_RIGHT: return bz::ads::AdPosition::TopRight;
    case BannerAdPosition::BOTTOM_LEFT: return bz::ads::AdPosition::BottomLeft;
    case BannerAdPosition::BOTTOM_CENTER: return bz::ads::AdPosition::Bottom;
    case BannerAdPosition::BOTTOM_RIGHT: return bz::ads::AdPosition::BottomRight;
    // The six named values are handled above, so this is reached by a number cast to the enum,
    // such as 9.
    default: return bz::ads::AdPosition::Top;
  }
}

}  // namespace Vantrel

using Vantrel::BannerAdPosition;
using Vantrel::BannerAdType;
// Names and values are paired by hand; a new enumerator needs its pair here as well.
BZ_ENUM(BannerAdType, {{"BANNER", BannerAdType::BANNER},
                       {"BANNER_1", BannerAdType::BANNER_1},
                       {"MEDIUM_RECTANGLE", BannerAdType::MEDIUM_RECTANGLE},
                       {"SMART_BANNER", BannerAdType::SMART_BANNER}});
BZ_ENUM(BannerAdPosition, {{"TOP_LEFT", BannerAdPosition::TOP_LEFT},
                           {"TOP_CENTER", BannerAdPosition::TOP_CENTER},
                           {"TOP_RIGHT", BannerAdPosition::TOP_RIGHT},
                           {"BOTTOM_LEFT", BannerAdPosition::BOTTOM_LEFT},
                           {"BOTTOM_CENTER", BannerAdPosition::BOTTOM_CENTER},
                           {"BOTTOM_RIGHT", BannerAdPosition::BOTTOM_RIGHT}});
