// Driver scripts: parsed and checked as the command line's --script is, before any run.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "platform/core/world.h"
#include "platform/runner/driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  bz::App::setHeadless(true);
  bz::World::get().start(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bz::Driver d;
  std::string error;
  // Each input gets a fresh Driver, and the script is only loaded, not run.
  const bool ok = d.loadText(std::string(reinterpret_cast<const char*>(data), size), error);
  // Refusing a script is fine, but the reason must be non-empty, at most 400 characters and free
  // of newlines.
  if (!ok && (error.empty() || error.size() > 400 || error.find('\n') != std::string::npos))
    fuzzing::broken("a refused script is not told in one short line: " + error.substr(0, 400));
  // Keeps log entries from piling up over many inputs.
  bz::Log::clear();
  return 0;
}
