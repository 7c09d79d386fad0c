// The progress file as it is found at start: whatever its bytes, loading it leaves a record and
// a file that the next start loads without a reset or an error.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_common.h"
#include "state/SaveData.h"
#include "state/SaveLoad.h"

namespace {
std::string gDir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  gDir = fuzzing::dataFolder("progress");
  bz::App::setPersistentDataPath(gDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = SaveLoad::GetSavePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  bz::Log::clear();
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  if (!SaveData::Instance) fuzzing::broken("no record after a load");
  const SaveData kept = *SaveData::Instance;

  // The next start: the file now on disk verifies and gives the same record back.
  bz::Log::clear();
  SaveData::Instance = std::make_unique<SaveData>();
  SaveLoad::LoadProgress();
  if (fuzzing::logged("Save file")) fuzzing::broken("the file a load left behind does not load cleanly");
  if (SaveLoad::ToText(*SaveData::Instance) != SaveLoad::ToText(kept)) fuzzing::broken("the record changed between two starts");
  return 0;
}
