// The preference store as it is found at start: whatever its bytes, the store it opens is
// written back and read again as the same store, with nothing called damaged the second time.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

#include "fuzz_common.h"
#include "platform/app/prefs.h"

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  gDir = fuzzing::dataFolder("prefs");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::filesystem::remove(gDir + "/prefs.json.damaged");
  {
    std::ofstream out(gDir + "/prefs.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  bz::Log::clear();
  bz::Prefs::open(gDir);
  const nlohmann::json first = bz::Prefs::snapshot();
  // A change makes sure the store is written even when the file was read clean, on a key the
  // store does not hold (the input may hold any key).
  std::string probe = "__fuzz";
  while (first.contains(probe)) probe += "_";
  bz::Prefs::setInt(probe, 1);
  bz::Prefs::deleteKey(probe);
  bz::Prefs::save();
  bz::Log::clear();
  bz::Prefs::open(gDir);
  if (fuzzing::logged("damaged")) fuzzing::broken("the store written back is called damaged");
  if (bz::Prefs::snapshot() != first) fuzzing::broken("the store read back differs from the one written");
  return 0;
}
