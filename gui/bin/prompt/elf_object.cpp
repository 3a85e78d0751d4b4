// querant: a shared object's headers checked against its file's size and
// this machine. Every extent its headers give (program headers, each
// segment's bytes, section headers) must lie within the file: the loader
// maps segments and reads the rest without looking at the file's size.
#include "elf_object.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <vector>

namespace elf_object {

namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

// This program's own ELF identity: what the loader will take.
constexpr unsigned char kClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif
#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
#elif defined(__powerpc64__)
constexpr uint16_t kMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr uint16_t kMachine = EM_PPC;
#elif defined(__riscv)
constexpr uint16_t kMachine = EM_RISCV;
#elif defined(__s390x__)
constexpr uint16_t kMachine = EM_S390;
#else
#error "the ELF machine of this processor is not named here"
#endif

// Whether `count` entries of `entry` bytes from `offset` lie within `size`.
bool Within(uint64_t offset, uint64_t count, uint64_t entry, uint64_t size) {
  return offset <= size && (entry == 0 || count <= (size - offset) / entry);
}

}  // namespace

const char *describe(Verdict verdict) {
  switch (verdict) {
    case Verdict::kShared:
      return "a shared object";
    case Verdict::kNotElf:
      return "not an ELF file";
    case Verdict::kTruncated:
      return "truncated";
    case Verdict::kOtherMachine:
      return "built for another machine";
    case Verdict::kNotShared:
      return "an ELF file but no shared object";
    case Verdict::kDamaged:
      return "its headers damaged";
  }
  return "unknown";
}

Verdict check(const ReadAt &read, uint64_t size) {
  unsigned char ident[EI_NIDENT] = {};
  size_t have = size < EI_NIDENT ? size_t(size) : size_t(EI_NIDENT);
  if (have > 0 && !read(0, ident, have)) return Verdict::kTruncated;
  // A file cut inside the magic number is a truncated one, an empty one
  // too.
  if (std::memcmp(ident, ELFMAG, have < SELFMAG ? have : SELFMAG) != 0) return Verdict::kNotElf;
  if (have < SELFMAG) return Verdict::kTruncated;
  if (have > EI_CLASS && ident[EI_CLASS] != kClass) return Verdict::kOtherMachine;
  if (have > EI_DATA && ident[EI_DATA] != kData) return Verdict::kOtherMachine;
  if (size < sizeof(Ehdr)) return Verdict::kTruncated;

  Ehdr header;
  if (!read(0, &header, sizeof header)) return Verdict::kTruncated;
  if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
    return Verdict::kDamaged;
  if (header.e_machine != kMachine) return Verdict::kOtherMachine;
  if (header.e_type != ET_DYN) return Verdict::kNotShared;
  if (header.e_ehsize != sizeof(Ehdr) || header.e_phentsize != sizeof(Phdr) ||
      header.e_phnum == 0 || header.e_phnum == PN_XNUM)
    return Verdict::kDamaged;

  if (!Within(header.e_phoff, header.e_phnum, sizeof(Phdr), size)) return Verdict::kTruncated;
  std::vector<Phdr> segments(header.e_phnum);
  if (!read(header.e_phoff, segments.data(), segments.size() * sizeof(Phdr)))
    return Verdict::kTruncated;
  bool dynamic = false;
  for (const Phdr &segment : segments) {
    if (!Within(segment.p_offset, segment.p_filesz, 1, size)) return Verdict::kTruncated;
    if (segment.p_type == PT_LOAD && segment.p_filesz > segment.p_memsz) return Verdict::kDamaged;
    dynamic = dynamic || segment.p_type == PT_DYNAMIC;
  }
  if (!dynamic) return Verdict::kNotShared;

  // The section headers come last: a file cut anywhere after its segments
  // loses them. With more sections than e_shnum holds, the first entry
  // holds their number.
  if (header.e_shoff != 0) {
    if (header.e_shentsize != sizeof(Shdr)) return Verdict::kDamaged;
    uint64_t count = header.e_shnum;
    if (count == 0) {
      Shdr first;
      if (!Within(header.e_shoff, 1, sizeof(Shdr), size) ||
          !read(header.e_shoff, &first, sizeof first))
        return Verdict::kTruncated;
      count = first.sh_size;
    }
    if (!Within(header.e_shoff, count, sizeof(Shdr), size)) return Verdict::kTruncated;
  }
  return Verdict::kShared;
}

}  // namespace elf_object
