// The global operator new of the programs that fail allocations on a
// countdown (alloc_fault.h). The array and aligned forms call these.
#include "support/alloc_fault.h"

#include <cstdlib>
#include <new>

namespace velo_test {

int& allocation_countdown() {
  static int n = -1;
  return n;
}

}  // namespace velo_test

void* operator new(std::size_t size) {
  int& n = velo_test::allocation_countdown();
  if (n == 0) {
    n = -1;
    throw std::bad_alloc();
  }
  if (n > 0) --n;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
