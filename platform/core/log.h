#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace bz {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Every line is kept (the driver dump shows them) and echoed to stderr
// unless echo is off. One switch silences the whole output (the device build's log switch).
class Log {
 public:
  static void write(LogLevel level, std::string_view text);
  static void setEnabled(bool enabled);   // false: nothing is written or kept
  static bool enabled();
  static void setEcho(bool echo);         // echo to stderr (on by default)
  static const std::vector<std::string>& lines();  // "[info] text" etc.
  static void clear();
  // True if any kept line contains `needle` (tests).
  static bool contains(std::string_view needle);
};

void log(std::string_view text);
void logWarning(std::string_view text);
void logError(std::string_view text);

}  // namespace bz
