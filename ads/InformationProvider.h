#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bz {
class Sprite;
}

namespace Vantrel {

// The application's record: only the three links are read.
struct AppInfo {
  std::string companyName;
  std::string appName;
  std::string bundleIdentifier;
  bz::Sprite* icon = nullptr;
  std::string rateUsLink;
  std::string moreFunLink;
  std::string privacyPolicyLink;
};
BZ_RECORD_TYPE(AppInfo)

// Provides the store, more-games and privacy-policy links; the record stays set after the
// provider's scene has gone, so the link operations work from later scenes.
class InformationProvider : public bz::Component {
 public:
  AppInfo androidAppInfo;
  std::string iOSAppID;
  AppInfo iOSAppInfo;
  static AppInfo selectedAppInfo;

  void Awake() override;
  static void OpenRateUs();
  static void OpenMoreFun();
  static void OpenPrivacyPolicy();
  static bool HasSelectedAppInfo();
  static void ForgetSelectedAppInfo();   // tests
};

}  // namespace Vantrel
