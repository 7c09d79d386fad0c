#pragma once
// Entry points of the advertising SDK: configuration, initialisation, app-state notices and
// the mediation adapter's consent metadata. Every callback arrives on the game thread.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ads_sdk/ads_types.h"

namespace bz::ads {

class MobileAds {
 public:
  static void setRequestConfiguration(const RequestConfiguration& config);
  static const RequestConfiguration& requestConfiguration();
  // Starts the SDK; `done` runs on the game thread once, with the state of every adapter.
  // A second call while started or starting only queues its own completion.
  static void initialize(std::function<void(const InitializationStatus&)> done);
  static bool initialized();
  static int initializeCalls();
  // Kept for the game's start-up; the stand-in raises everything on the game thread anyway.
  static void setRaiseAdEventsOnGameThread(bool on);
  static bool raiseAdEventsOnGameThread();
};

// Foreground/background notices of the application.
class AppStateEventNotifier {
 public:
  using Handler = std::function<void(AppState)>;
  static int subscribe(Handler h);   // returns a ticket for unsubscribe
  static void unsubscribe(int ticket);
  static int subscriberCount();
  // The platform (or a test) reports a change; handlers run on the game thread, next frame.
  static void notify(AppState state);
};

// Consent metadata set on the mediation adapter ("privacy.consent", "gdpr.consent").
class MediationConsent {
 public:
  static void setMetaData(const std::string& key, bool value);
  static const std::map<std::string, bool>& metaData();
  struct Call { std::string key; bool value; };
  static const std::vector<Call>& calls();   // every call, in order
};

// Forgets configuration, initialisation, subscribers and consent (tests).
void resetMobileAds();

}  // namespace bz::ads
