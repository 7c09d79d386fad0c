/*
 * Puts a disk cache in front of the texture generator. produce checks the name, tries the cached
 * file and accepts it only after its header and checksum hold, and otherwise draws the picture and
 * writes it for next time. The file name and header both carry a key made from everything the
 * pixels depend on, so a changed generator simply misses. One mutex guards the directory override
 * and the counters; it is never held while drawing or touching files.
 */
#include "platform/render/texture_store.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/app/app.h"
#include "platform/app/files.h"
#include "platform/core/fnv.h"
#include "platform/core/untrusted.h"

#ifndef BELZORA_TEXTURE_HASH
#error "the build defines BELZORA_TEXTURE_HASH (the texture generator's source hash) for this file"
#endif

namespace bz::TextureStore {

namespace {

constexpr uint32_t kMagic = 0x58545a42;   // "BZTX"
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 32;       // magic, version, key, width, height, checksum
// Bounds what a read will accept: at most 2048 * 2048 * 4 + 32 = 16777248 bytes.
constexpr int kMaxSide = 2048;

// What a cached texture must have been drawn from: the generator's source (hashed by the
// build), the compiler that built it, the texture's name and size.
uint64_t keyOf(std::string_view spec, int size) {
  // Each call continues from the previous hash, so the order of the parts is part of the key.
  // Changing the order or adding a part makes every existing file miss.
  uint64_t h = kFnvStart;
  const std::string_view src = BELZORA_TEXTURE_HASH, cc = __VERSION__;
  h = fnv(h, src.data(), src.size());
  h = fnv(h, cc.data(), cc.size());
  h = fnv(h, spec.data(), spec.size());
  const uint32_t v[2] = {kVersion, uint32_t(size)};
  return fnv(h, v, sizeof v);
}

// Not recursive: cacheDirectory locks it, so nothing may call that while holding it.
std::mutex gMutex;
std::string gDirOverride;
Stats gStats;

// Letters, digits and '_' only: a spec never names a path.
std::string fileStem(std::string_view spec) {
  // "wallpaper#2" becomes "tex-wallpaper_2". The stem has no '-' after its prefix, so the size
  // that follows is unambiguous.
  std::string s = "tex-";
  for (char c : spec) s += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return s;
}

// Fills out only on success. damaged separates the two failures: false when there is no file, an
// ordinary first run, and true when one exists but cannot be used.
bool readCached(const std::string& file, std::string_view spec, int size, ImageData& out, bool& damaged) {
  damaged = false;
  std::string bytes;
  ReadLimits limits;
  limits.maxBytes = kHeaderBytes + size_t(kMaxSide) * kMaxSide * 4;
  limits.followLinks = false;
  const ReadResult r = readBounded(file, bytes, limits);
  if (r == ReadResult::Missing) return false;
  // Assumed bad from here on, so each early return below reports damage; only the last step clears
  // it.
  damaged = true;
  if (r != ReadResult::Ok || bytes.size() < kHeaderBytes) return false;
  uint32_t magic, version, w, h;
  uint64_t key, sum;
  // memcpy because the string's bytes carry no alignment promise for wider integers. Fields are in
  // the machine's own byte order, as writeCached stores them.
  std::memcpy(&magic, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  std::memcpy(&key, bytes.data() + 8, 8);
  std::memcpy(&w, bytes.data() + 16, 4);
  std::memcpy(&h, bytes.data() + 20, 4);
  std::memcpy(&sum, bytes.data() + 24, 8);
  // Sides are limited before the product is formed, so w * h * 4 stays small. They are not
  // compared with size, since UI shapes are drawn at 128 whatever size was asked; the key already
  // covers the request.
  if (magic != kMagic || version != kVersion || key != keyOf(spec, size) || w == 0 || h == 0 || w > uint32_t(kMaxSide) ||
      h > uint32_t(kMaxSide) || bytes.size() != kHeaderBytes + size_t(w) * h * 4)
    return false;
  const char* px = bytes.data() + kHeaderBytes;
  if (fnv(kFnvStart, px, size_t(w) * h * 4) != sum) return false;
  out.width = int(w);
  out.height = int(h);
  out.rgba.assign(reinterpret_cast<const uint8_t*>(px), reinterpret_cast<const uint8_t*>(px) + size_t(w) * h * 4);
  damaged = false;
  return true;
}

// Whole, through an exclusive temporary file; older files of the same texture (drawn by an
// earlier generator) go, so the cache holds one file per texture.
bool writeCached(const std::string& dir, const std::string& file, std::string_view spec, int size, const ImageData& img) {
  if (!makeDirs(dir)) return false;
  std::string bytes(kHeaderBytes, '\0');
  const uint32_t magic = kMagic, version = kVersion, w = uint32_t(img.width), h = uint32_t(img.height);
  const uint64_t key = keyOf(spec, size), sum = fnv(kFnvStart, img.rgba.data(), img.rgba.size());
  std::memcpy(bytes.data(), &magic, 4);
  std::memcpy(bytes.data() + 4, &version, 4);
  std::memcpy(bytes.data() + 8, &key, 8);
  std::memcpy(bytes.data() + 16, &w, 4);
  std::memcpy(bytes.data() + 20, &h, 4);
  std::memcpy(bytes.data() + 24, &sum, 8);
  bytes.append(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size());
  // The new file must be in place before older ones are removed, or a failed write would leave no
  // copy at all.
  if (!writeFileAtomic(file, bytes)) return false;
  const std::string keep = std::filesystem::path(file).filename().string();
  const std::string prefix = fileStem(spec) + "-" + std::to_string(size) + "-";
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Same prefix and same length means a full cache name with another 16-digit key. Longer or
    // shorter names with that prefix are left alone.
    if (name == keep || name.rfind(prefix, 0) != 0 || name.size() != keep.size()) continue;
    std::error_code e2;
    // Has its own error code, so one file that cannot be removed does not end the walk. Leftovers
    // cost only disk space, hence true is still returned.
    std::filesystem::remove(it->path(), e2);
  }
  return true;
}

}  // namespace

void setCacheDirectory(const std::string& dir) {
  std::lock_guard<std::mutex> l(gMutex);
  gDirOverride = dir;
}

std::string cacheDirectory() {
  {
    // The inner block releases the lock before the environment and data path are asked. An
    // override wins, then a non-empty variable, then the default.
    std::lock_guard<std::mutex> l(gMutex);
    if (!gDirOverride.empty()) return gDirOverride;
  }
  if (const char* e = std::getenv("BELZORA_RENDER_CACHE"); e && *e) return e;
  return (std::filesystem::path(App::persistentDataPath()) / "render_cache").string();
}

std::string cacheFile(std::string_view spec, int size) {
  char hex[24];
  // Sixteen zero-padded digits keep all keys equally long, which the clean-up in writeCached
  // relies on. "wood" at 256 gives "tex-wood-256-", the digits and ".rgba".
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(keyOf(spec, size)));
  return (std::filesystem::path(cacheDirectory()) / (fileStem(spec) + "-" + std::to_string(size) + "-" + hex + ".rgba")).string();
}

bool produce(std::string_view spec, int size, ImageData& out) {
  if (!isProceduralTexture(spec)) return false;
  const std::string dir = cacheDirectory();
  const std::string file = cacheFile(spec, size);
  // Counted locally and added under the lock at the end, so threads drawing different textures do
  // not wait for each other.
  Stats delta;
  bool damaged = false;
  if (readCached(file, spec, size, out, damaged)) {
    ++delta.fromCache;
  } else {
    if (damaged) ++delta.rejected;
    if (!generateTexture(spec, out, size)) return false;
    ++delta.made;
    // A failed write only goes uncounted: the pixels in out are good and the caller still gets
    // true.
    if (writeCached(dir, file, spec, size, out)) ++delta.written;
  }
  std::lock_guard<std::mutex> l(gMutex);
  gStats.made += delta.made;
  gStats.fromCache += delta.fromCache;
  gStats.written += delta.written;
  gStats.rejected += delta.rejected;
  return true;
}

Stats stats() {
  std::lock_guard<std::mutex> l(gMutex);
  return gStats;
}

void resetStats() {
  std::lock_guard<std::mutex> l(gMutex);
  gStats = {};
}

}  // namespace bz::TextureStore
