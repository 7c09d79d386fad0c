#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace Vantrel {

enum class CustomEventType : int32_t { COMPLETE = 0, FAILED = 1, NONE = 2 };

// On an outcome panel: each time the panel is shown it reports the level's outcome. Part of the
// advertising library's namespace, kept beside the session whose level it reports.
class AnalyticsEventHandler : public bz::Component {
 public:
  CustomEventType eventType = CustomEventType::NONE;
  void OnEnable() override;
  // The event name for a type and level ("" for NONE).
  static std::string EventName(CustomEventType type, int level);
};

}  // namespace Vantrel
