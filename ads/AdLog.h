#pragma once
// The library's diagnostic lines: written only while the manager's IS_DEBUG_ALLOWED is set.
#include <string>
#include <string_view>

namespace Vantrel {

bool IsDebugAllowed();
void DebugLog(std::string_view text);
void DebugLogError(std::string_view text);
// Fills "{0}" and "{1}" of a log pattern.
std::string Format(std::string_view pattern, std::string_view a, std::string_view b);

}  // namespace Vantrel
