/*
 * Turns the enabling of a component into one analytics event named after an outcome and the
 * session's level. OnEnable reads the level from GameManager at that moment, has EventName build
 * the text, and logs it unless it is empty.
 */
#include "state/AnalyticsEventHandler.h"

#include "platform/analytics/analytics.h"
#include "platform/core/registry.h"
#include "state/GameManager.h"

namespace Vantrel {

std::string AnalyticsEventHandler::EventName(CustomEventType type, int level) {
  switch (type) {
    // COMPLETE at level 7 gives "LEVEL_COMPLETE_7"; the default's empty text is what OnEnable
    // tests to skip logging.
    case CustomEventType::COMPLETE: return "LEVEL_COMPLETE_" + std::to_string(level);
    case CustomEventType::FAILED: return "LEVEL_FAILED_" + std::to_string(level);
    default: return "";
  }
}

void AnalyticsEventHandler::OnEnable() {
  try {
    const std::string name = EventName(eventType, GameManager::Instance().CurrentLevel);
    if (!name.empty()) bz::analytics::Analytics::logEvent(name);
  } catch (...) {
    // Analytics never gets in the player's way.
  }
}

}  // namespace Vantrel

using Vantrel::AnalyticsEventHandler;
using Vantrel::CustomEventType;
BZ_ENUM(CustomEventType, {{"COMPLETE", CustomEventType::COMPLETE}, {"FAILED", CustomEventType::FAILED}, {"NONE", CustomEventType::NONE}});
BZ_COMPONENT_NAMED(AnalyticsEventHandler, "Vantrel.AnalyticsEventHandler") {
  t.field("eventType", &AnalyticsEventHandler::eventType);
}
