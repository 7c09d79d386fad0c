/*
 * Ties a banner to the enabled state of its component through the shared AdManager: enabling shows
 * it by type and position, disabling hides it by type alone, and without a manager neither does
 * anything.
 */
#include "ads/ShowBanner.h"

#include "ads/AdManager.h"
#include "platform/core/registry.h"

namespace Vantrel {

void ShowBanner::OnEnable() {
  if (AdManager::instance) AdManager::instance->ShowBanner(bannerAdType, bannerAdPosition);
}

void ShowBanner::OnDisable() {
  if (AdManager::instance) AdManager::instance->HideBanner(bannerAdType);
}

}  // namespace Vantrel

using Vantrel::ShowBanner;
BZ_COMPONENT_NAMED(ShowBanner, "Vantrel.ShowBanner") {
  t.field("bannerAdType", &ShowBanner::bannerAdType);
  t.field("bannerAdPosition", &ShowBanner::bannerAdPosition);
}
