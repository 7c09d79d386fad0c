/*
 * Passes log lines on only while a manager exists and allows them, so nothing is written before
 * its Awake or after its OnDestroy.
 */
#include "ads/AdLog.h"

#include "ads/AdManager.h"
#include "platform/core/log.h"

namespace Vantrel {

bool IsDebugAllowed() { return AdManager::instance && AdManager::instance->IS_DEBUG_ALLOWED; }

void DebugLog(std::string_view text) {
  if (IsDebugAllowed()) bz::log(text);
}

void DebugLogError(std::string_view text) {
  if (IsDebugAllowed()) bz::logError(text);
}

std::string Format(std::string_view pattern, std::string_view a, std::string_view b) {
  std::string out(pattern);
  // Fills the first "{0}", then the first "{1}": "paid {0} {1}." with 2500 and USD gives "paid
  // 2500 USD."
  for (auto [key, val] : {std::pair<std::string_view, std::string_view>{"{0}", a}, {"{1}", b}})
    if (auto at = out.find(key); at != std::string::npos) out.replace(at, key.size(), val);
  return out;
}

}  // namespace Vantrel
