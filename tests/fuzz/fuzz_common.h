#pragma once
// Shared set-up of the fuzz targets: a private data folder in memory-backed storage where there
// is one, the log kept quiet, and a check that stops the run like a sanitizer report would.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app/app.h"
#include "platform/core/log.h"

namespace fuzzing {

inline std::string dataFolder(const char* target) {
  const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  const std::string dir = std::string(base) + "/belzora-fuzz-" + target + "-" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void quietLog() {
  bz::Log::setEcho(false);
}

// A broken property is a finding: say what broke and abort, so libFuzzer keeps the input.
[[noreturn]] inline void broken(const std::string& what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what.c_str());
  std::abort();
}

inline bool logged(const char* needle) { return bz::Log::contains(needle); }

}  // namespace fuzzing
