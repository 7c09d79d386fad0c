// The player's settings file as it is found at start: whatever its bytes, the settings it opens
// are within their ranges, are the ones the bytes hold, and once written are read back the same
// with nothing called damaged and nothing to warn about.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "fuzz_common.h"
#include "platform/app/player_settings.h"

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  gDir = fuzzing::dataFolder("settings");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using bz::PlayerSettings;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  bool damaged = false;
  PlayerSettings read = PlayerSettings::fromBytes(bytes, &warnings, &damaged);
  PlayerSettings clamped = read;
  if (!clamped.clampToRange().empty()) fuzzing::broken("settings read from a file are out of range");
  for (const std::string& w : warnings)
    if (w.size() > 400 || w.find('\n') != std::string::npos) fuzzing::broken("a warning that is not one short line: " + w.substr(0, 400));

  // The same bytes in the data folder, opened as at start.
  std::filesystem::remove(gDir + "/settings.json.damaged");
  {
    std::ofstream out(gDir + "/" + PlayerSettings::kFileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  PlayerSettings::open(gDir);
  if (!(PlayerSettings::current() == read)) fuzzing::broken("the settings opened differ from the ones the bytes hold");

  // Written and read again: the same settings, a clean file.
  std::vector<std::string> again;
  bool damagedAgain = false;
  if (!(PlayerSettings::fromBytes(read.toText(), &again, &damagedAgain) == read)) fuzzing::broken("settings written and read back differ");
  if (damagedAgain || !again.empty()) fuzzing::broken("a file the game wrote is read with warnings: " + (again.empty() ? "" : again[0]));
  bz::Log::clear();
  return 0;
}
