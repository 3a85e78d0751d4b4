// Fuzzes the check of the Motif front end's ELF headers before it is
// loaded: whatever the file holds, the check reads only within it, and its
// work is bounded by the file's size.
#include <cstdint>
#include <cstring>

#include "elf_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 20)) return 0;
  elf_object::Verdict verdict = elf_object::check(
      [data, size](uint64_t offset, void *buffer, size_t length) {
        if (offset > size || length > size - offset) __builtin_trap();
        std::memcpy(buffer, data + offset, length);
        return true;
      },
      size);
  if (elf_object::describe(verdict) == nullptr) __builtin_trap();
  return 0;
}
