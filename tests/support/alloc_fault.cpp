// The global operator new of the programs that fail allocations on a
// countdown (alloc_fault.h). Every plain and array form, throwing or not,
// and their deletes are replaced together: a sanitizer's runtime supplies
// any form left out, which would then pair its allocation with this free
// (and the array form would not count). The aligned forms are left whole
// to the runtime.
#include "support/alloc_fault.h"

#include <execinfo.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace velo_test {

int& allocation_countdown() {
  static int n = -1;
  return n;
}

}  // namespace velo_test

namespace {

// Where the stand-ins of the outside libraries have their code: the
// loaded segments of libveloplatform and libvelosim, found once (in place:
// finding them must not allocate).
struct Range {
  std::uintptr_t from, to;
};
struct StandInCode {
  Range ranges[16];
  int count = 0;
};
const StandInCode& stand_in_code() {
  static const StandInCode code = [] {
    StandInCode found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
          auto& code = *static_cast<StandInCode*>(out);
          const char* name = info->dlpi_name ? info->dlpi_name : "";
          if (!std::strstr(name, "/libveloplatform.") && !std::strstr(name, "/libvelosim."))
            return 0;
          for (int i = 0; i < info->dlpi_phnum && code.count < 16; ++i) {
            const ElfW(Phdr)& segment = info->dlpi_phdr[i];
            if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
            const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
            code.ranges[code.count++] = {from, from + segment.p_memsz};
          }
          return 0;
        },
        &found);
    return found;
  }();
  return code;
}

// Whether the stand-ins of the outside libraries make this allocation, or
// code they call. In the system those are C libraries, which tell of a
// failure by a code (the stand-ins' fault plan gives those), never by
// throwing through their callers: such allocations never fail here.
bool by_the_stand_ins() {
  const StandInCode& code = stand_in_code();
  void* frames[48];
  const int n = backtrace(frames, 48);
  for (int i = 1; i < n; ++i) {
    const auto at = reinterpret_cast<std::uintptr_t>(frames[i]);
    for (int r = 0; r < code.count; ++r)
      if (at >= code.ranges[r].from && at < code.ranges[r].to) return true;
  }
  return false;
}

void* allocate(std::size_t size) {
  int& n = velo_test::allocation_countdown();
  if (n >= 0 && !by_the_stand_ins()) {
    if (n == 0) {
      n = -1;
      throw std::bad_alloc();
    }
    --n;
  }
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
