#pragma once
// Procedural textures take tens of milliseconds each to draw, so each one drawn is kept on disk
// (<data folder>/render_cache, BELZORA_RENDER_CACHE overrides) under a hash of the generator's
// own source: the next start reads it back in well under a millisecond. Only a regular file of
// exactly the expected size whose header names this texture and whose checksum holds is taken;
// files are written whole under exclusive temporary names and renamed into place.
#include <string>
#include <string_view>

#include "platform/render/texture.h"

namespace bz::TextureStore {

// The pixels of procedural texture `spec` at `size`, read back from the cache or drawn now (and
// then kept). False for a name that is not procedural.
bool produce(std::string_view spec, int size, ImageData& out);

void setCacheDirectory(const std::string& dir);   // empty: back to the default
std::string cacheDirectory();
// The file texture `spec` at `size` is kept in.
std::string cacheFile(std::string_view spec, int size);

struct Stats {
  int made = 0;        // drawn by the generator
  int fromCache = 0;   // read back from disk
  int written = 0;     // cache files written
  int rejected = 0;    // cache files found damaged, foreign or of the wrong size
};
Stats stats();
void resetStats();

}  // namespace bz::TextureStore
