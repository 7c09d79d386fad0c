// The advertising stand-in's configuration file: read, and every unit's behaviour taken from it.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_common.h"
#include "platform/ads_sdk/ad_network.h"

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::quietLog();
  gFile = fuzzing::dataFolder("ads") + "/network.json";
  // Set once, before the network is first used; later inputs only rewrite the file at this path.
  bz::Settings::set("ads.config", gFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    // The inner scope closes the stream, so the bytes are on file before the network reads them.
    // Truncating keeps no tail of a longer earlier input.
    std::ofstream out(gFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  bz::ads::AdNetwork& n = bz::ads::AdNetwork::get();
  n.reset();   // the next use reads the file again
  n.initLatency();
  n.adapterStatuses();
  for (const char* unit : {"belzora-android-banner-a", "belzora-android-interstitial-a", "belzora-android-rewarded-a", "", "unknown"}) {
    const bz::ads::UnitBehaviour b = n.behaviourFor(unit);
    // Written as a negated >= so that NaN, which fails every comparison, is caught too.
    if (!(b.latency >= 0) || !(b.duration >= 0)) fuzzing::broken("a unit's latency or duration is negative or not a number");
  }
  bz::Log::clear();
  return 0;
}
