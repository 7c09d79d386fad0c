#pragma once

#include <cstddef>
#include <cstdint>

namespace bz {

// 64-bit FNV-1a: the content hash and checksum of the files we cache (navigation mesh, clips,
// textures). Not for anything that must resist a forger.
constexpr uint64_t kFnvStart = 0xcbf29ce484222325ull;

inline uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

}  // namespace bz
