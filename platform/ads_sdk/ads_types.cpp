/*
 * Turns ad values into short text for log lines and on-screen labels, without keeping any state.
 */
#include "platform/ads_sdk/ads_types.h"

#include <cmath>
#include <cstdio>

namespace bz::ads {

std::string AdError::toString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::toString() const {
  if (empty()) return "(no response)";
  return "{ ResponseId: " + responseId + ", AdUnit: " + adUnitId + ", Adapter: " + adapter + " }";
}

std::string Reward::amountText() const {
  // A whole amount prints without decimals, so 1.0 gives "1". The 1e15 bound keeps the cast within
  // long long; larger values, infinities and NaN go to %g, which keeps six significant digits: 2.5
  // gives "2.5".
  if (std::floor(amount) == amount && std::fabs(amount) < 1e15) return std::to_string(static_cast<long long>(amount));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", amount);
  return buf;
}

const char* adPositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "top";
    case AdPosition::Bottom: return "bottom";
    case AdPosition::TopLeft: return "top left";
    case AdPosition::TopRight: return "top right";
    case AdPosition::BottomLeft: return "bottom left";
    case AdPosition::BottomRight: return "bottom right";
    case AdPosition::Center: return "center";
  }
  return "top";
}

}  // namespace bz::ads
