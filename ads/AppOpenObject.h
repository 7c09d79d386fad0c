#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/ads_sdk/full_screen_ad.h"

namespace Vantrel {

// The app-open ad: loaded on request, shown only within four hours of loading.
class AppOpenObject {
 public:
  using Clock = std::chrono::system_clock;
  std::string advertisementID;
  std::shared_ptr<bz::ads::AppOpenAd> appOpenAd;
  const std::chrono::hours TIMEOUT{4};
  Clock::time_point _expireTime{};

  explicit AppOpenObject(std::string id = "") : advertisementID(std::move(id)) {}
  ~AppOpenObject();
  void RequestAppOpenAd();
  bool CanShow() const;   // the SDK can show the loaded ad
  void Show();

 private:
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Vantrel
