// querant: whether a file is a whole shared object for the machine this
// program runs on, from its headers alone, before the loader maps it. The
// loader trusts a file's headers: one cut short (a half-made install) ends
// the process with SIGBUS when it touches a page past the file's end.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>

namespace elf_object {

enum class Verdict {
  kShared,        // a whole shared object for this machine
  kNotElf,        // no ELF header
  kTruncated,     // its headers describe bytes past its end
  kOtherMachine,  // another class, byte order or machine
  kNotShared,     // an ELF file of another type: a program, an object file
  kDamaged,       // headers no linker writes
};

// What querant's line says of a verdict other than kShared.
const char *describe(Verdict verdict);

// Reads `length` bytes at `offset` of the file into `buffer`: false when
// they cannot all be had.
using ReadAt = std::function<bool(uint64_t offset, void *buffer, size_t length)>;

// The verdict on a file of `size` bytes, read through `read` only within
// them.
Verdict check(const ReadAt &read, uint64_t size);

}  // namespace elf_object
