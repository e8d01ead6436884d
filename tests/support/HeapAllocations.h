#pragma once
// Counts every heap allocation of the program, so that a test or a benchmark can show that some
// work allocates nothing. Include it in exactly one source file of a program: it replaces the
// global operator new and delete (pairing malloc with free, which the compiler cannot see is the
// pair, hence the silenced warning).

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace testing_support {
inline std::atomic<long long> g_heapAllocations{0};
// The heap allocations made so far.
inline long long HeapAllocations() { return g_heapAllocations.load(); }
}  // namespace testing_support

void* operator new(std::size_t n) {
  ++testing_support::g_heapAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
