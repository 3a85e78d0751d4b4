// A counting global allocator for the container benchmarks, in a unit of its
// own so the counted calls are never inlined into the measured code.
#include <cstdint>
#include <cstdlib>
#include <new>

std::uint64_t kt_bench_allocations = 0;

void* operator new(std::size_t n) {
  ++kt_bench_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
