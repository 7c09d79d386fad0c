/*
 * Collects log lines in one process-wide state, optionally echoing them to stderr. The free
 * functions pick a level and go through Log::write, which drops the text entirely while logging is
 * disabled.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace bz {
namespace {
struct LogState {
  std::vector<std::string> lines;
  bool enabled = true;
  bool echo = true;
};
LogState& state() {
  // Built on first use, so logging also works from other files' static initialisers.
  static LogState s;
  return s;
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
  LogState& s = state();
  if (!s.enabled) return;
  const char* prefix = level == LogLevel::Info ? "[info] " : level == LogLevel::Warning ? "[warning] " : "[error] ";
  std::string line(prefix);
  line.append(text);
  if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
  // Bounded so that a chatty long run cannot grow without end.
  if (s.lines.size() >= 20000) s.lines.erase(s.lines.begin(), s.lines.begin() + 10000);
  // At 20000 kept lines the oldest 10000 go first, leaving 10001 after this one. References into
  // lines() may dangle after any write.
  s.lines.push_back(std::move(line));
}

void Log::setEnabled(bool e) { state().enabled = e; }
bool Log::enabled() { return state().enabled; }
void Log::setEcho(bool e) { state().echo = e; }
const std::vector<std::string>& Log::lines() { return state().lines; }
void Log::clear() { state().lines.clear(); }
bool Log::contains(std::string_view needle) {
  // The level prefix is part of each kept line, so "[error]" matches any error.
  for (auto& l : state().lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

void log(std::string_view text) { Log::write(LogLevel::Info, text); }
void logWarning(std::string_view text) { Log::write(LogLevel::Warning, text); }
void logError(std::string_view text) { Log::write(LogLevel::Error, text); }

}  // namespace bz
