#pragma once
// Counts heap allocations made through new (Bullet's and Detour's own allocators aside), so a
// benchmark can report what a frame allocates. Include it from one source file of a benchmark
// program only: it replaces the program's operator new and delete.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bz::bench {
inline std::atomic<uint64_t> allocationCount{0};
inline uint64_t allocations() { return allocationCount.load(std::memory_order_relaxed); }
inline void* counted(std::size_t n) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace bz::bench

void* operator new(std::size_t n) { return bz::bench::counted(n); }
void* operator new[](std::size_t n) { return bz::bench::counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
