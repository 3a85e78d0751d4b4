// The global operator new of the programs that fail allocations on a
// countdown (alloc_fault.h). Every plain and array form, throwing or not,
// and their deletes are replaced together: a sanitizer's runtime supplies
// any form left out, which would then pair its allocation with this free
// (and the array form would not count). The aligned forms are left whole
// to the runtime.
#include "support/alloc_fault.h"

#include <cstdlib>
#include <new>

namespace velo_test {

int& allocation_countdown() {
  static int n = -1;
  return n;
}

}  // namespace velo_test

namespace {

void* allocate(std::size_t size) {
  int& n = velo_test::allocation_countdown();
  if (n == 0) {
    n = -1;
    throw std::bad_alloc();
  }
  if (n > 0) --n;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* allocate(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t& n) noexcept { return allocate(size, n); }
void* operator new[](std::size_t size, const std::nothrow_t& n) noexcept {
  return allocate(size, n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
