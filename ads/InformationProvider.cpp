/*
 * Picks the application record for the running platform and opens its links on request. Awake
 * copies one of the two scene records into static state; the openers then pass their link through
 * Open, which refuses until that copy has been made. Callers need no provider instance, but one
 * must have awoken before them.
 */
#include "ads/InformationProvider.h"

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace Vantrel {

AppInfo InformationProvider::selectedAppInfo;

namespace {
// Kept apart from the record, so that a chosen record with an empty link and no record at all give
// different errors.
bool gSelected = false;

// The flag is tested first, then the link, so openURL is not called with an empty string; `what`
// only names the link in the log.
void Open(const std::string& link, const char* what) {
  if (!gSelected) {
    bz::logError(std::string("InformationProvider: no application record yet; the ") + what + " link is not opened");
    return;
  }
  if (link.empty()) {
    bz::logError(std::string("InformationProvider: the ") + what + " link is empty");
    return;
  }
  bz::App::openURL(link);
}
}  // namespace

void InformationProvider::Awake() {
  selectedAppInfo = bz::App::platform() == bz::RuntimePlatform::IPhonePlayer ? iOSAppInfo : androidAppInfo;
  selectedAppInfo.rateUsLink = "market://details?id=" + bz::App::bundleIdentifier();
  gSelected = true;
}

void InformationProvider::OpenRateUs() { Open(selectedAppInfo.rateUsLink, "rate"); }
void InformationProvider::OpenMoreFun() { Open(selectedAppInfo.moreFunLink, "more games"); }
void InformationProvider::OpenPrivacyPolicy() { Open(selectedAppInfo.privacyPolicyLink, "privacy policy"); }
bool InformationProvider::HasSelectedAppInfo() { return gSelected; }
// Clears the flag with the record, so opening is refused again until another Awake.
void InformationProvider::ForgetSelectedAppInfo() {
  selectedAppInfo = AppInfo{};
  gSelected = false;
}

}  // namespace Vantrel

using Vantrel::AppInfo;
using Vantrel::InformationProvider;
BZ_RECORD(AppInfo) {
  t.field("companyName", &AppInfo::companyName);
  t.field("appName", &AppInfo::appName);
  t.field("bundleIdentifier", &AppInfo::bundleIdentifier);
  t.field("icon", &AppInfo::icon);
  t.field("rateUsLink", &AppInfo::rateUsLink);
  t.field("moreFunLink", &AppInfo::moreFunLink);
  t.field("privacyPolicyLink", &AppInfo::privacyPolicyLink);
}
BZ_COMPONENT_NAMED(InformationProvider, "Vantrel.InformationProvider") {
  t.field("androidAppInfo", &InformationProvider::androidAppInfo);
  t.field("iOSAppID", &InformationProvider::iOSAppID);
  t.field("iOSAppInfo", &InformationProvider::iOSAppInfo);
}
