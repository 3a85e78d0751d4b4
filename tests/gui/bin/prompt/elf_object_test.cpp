// elf_object: a module the loader would map past its end, or could not
// run here, is known from its headers, read only within the file. Guards
// the SIGBUS of a half-written module.
#include "elf_object.h"

#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "support/tempdir.h"

namespace {

using elf_object::Verdict;

// The verdict on the first `size` of the bytes (all of them by default); a
// read outside them fails the test.
Verdict Check(const std::string &bytes, size_t size = std::string::npos) {
  size = std::min(size, bytes.size());
  bool outside = false;
  Verdict verdict = elf_object::check(
      [&](uint64_t offset, void *buffer, size_t length) {
        outside = outside || offset > size || length > size - offset;
        if (outside) return false;
        std::memcpy(buffer, bytes.data() + offset, length);
        return true;
      },
      size);
  EXPECT_FALSE(outside) << "a read outside " << size << " bytes";
  return verdict;
}

const std::string &Module() {
  static const std::string bytes = velo_test::TempDir::read(QUERANT_MOTIF_PATH);
  return bytes;
}

ElfW(Ehdr) Header() {
  ElfW(Ehdr) header;
  std::memcpy(&header, Module().data(), sizeof header);
  return header;
}

// The bytes with the T at `at` changed by `change`.
template <typename T>
std::string Edited(std::string bytes, size_t at, const std::function<void(T *)> &change) {
  T item;
  std::memcpy(&item, bytes.data() + at, sizeof item);
  change(&item);
  bytes.replace(at, sizeof item, reinterpret_cast<const char *>(&item), sizeof item);
  return bytes;
}

// The module with its header changed.
std::string Patched(const std::function<void(ElfW(Ehdr) *)> &change) {
  return Edited(Module(), 0, change);
}

// The module with its first program header of `type` changed.
std::string PatchedSegment(uint32_t type, const std::function<void(ElfW(Phdr) *)> &change) {
  const ElfW(Ehdr) header = Header();
  for (size_t i = 0; i < header.e_phnum; ++i) {
    size_t at = header.e_phoff + i * sizeof(ElfW(Phdr));
    ElfW(Phdr) segment;
    std::memcpy(&segment, Module().data() + at, sizeof segment);
    if (segment.p_type == type) return Edited(Module(), at, change);
  }
  ADD_FAILURE() << "no segment of type " << type;
  return Module();
}

// Cut anywhere, the module is truncated: from its magic number to its last
// section header, whatever the loader would meet first.
TEST(ElfObject, EveryTruncationIsKnown) {
  const std::string &module = Module();
  ASSERT_GT(module.size(), 4096u);
  ASSERT_EQ(Check(module), Verdict::kShared);
  for (size_t size = 0; size < module.size(); ++size)
    ASSERT_EQ(Check(module, size), Verdict::kTruncated) << size << " bytes";
}

TEST(ElfObject, OnlyAWholeSharedObjectForThisMachine) {
  const char other_class = sizeof(void *) == 8 ? ELFCLASS32 : ELFCLASS64;
  const struct {
    const char *name;
    std::string bytes;
    Verdict verdict;
  } cases[] = {
      {"the_platform_library", velo_test::TempDir::read(VELO_PLATFORM_PATH), Verdict::kShared},
      {"longer_than_its_headers", Module() + std::string(100, '\0'), Verdict::kShared},
      {"text", "not a library\n", Verdict::kNotElf},
      {"one_other_byte", "\x7f", Verdict::kTruncated},
      {"magic_changed", Patched([](ElfW(Ehdr) *h) { h->e_ident[EI_MAG3] = 'X'; }), Verdict::kNotElf},
      {"other_class",
       Patched([](ElfW(Ehdr) *h) {
         h->e_ident[EI_CLASS] = h->e_ident[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64;
       }),
       Verdict::kOtherMachine},
      {"other_class_header_only", Module().substr(0, EI_CLASS) + other_class, Verdict::kOtherMachine},
      {"other_byte_order",
       Patched([](ElfW(Ehdr) *h) {
         h->e_ident[EI_DATA] = h->e_ident[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB;
       }),
       Verdict::kOtherMachine},
      {"other_machine",
       Patched([](ElfW(Ehdr) *h) { h->e_machine = h->e_machine == EM_AARCH64 ? EM_X86_64 : EM_AARCH64; }),
       Verdict::kOtherMachine},
      {"program", Patched([](ElfW(Ehdr) *h) { h->e_type = ET_EXEC; }), Verdict::kNotShared},
      {"object_file", Patched([](ElfW(Ehdr) *h) { h->e_type = ET_REL; }), Verdict::kNotShared},
      {"no_dynamic_segment",
       PatchedSegment(PT_DYNAMIC, [](ElfW(Phdr) *p) { p->p_type = PT_NULL; }),
       Verdict::kNotShared},
      {"other_version", Patched([](ElfW(Ehdr) *h) { h->e_version = 2; }), Verdict::kDamaged},
      {"odd_program_header_size", Patched([](ElfW(Ehdr) *h) { h->e_phentsize = 8; }),
       Verdict::kDamaged},
      {"no_program_headers", Patched([](ElfW(Ehdr) *h) { h->e_phnum = 0; }), Verdict::kDamaged},
      {"odd_section_header_size", Patched([](ElfW(Ehdr) *h) { h->e_shentsize = 8; }),
       Verdict::kDamaged},
      {"segment_fuller_than_memory",
       PatchedSegment(PT_LOAD, [](ElfW(Phdr) *p) { p->p_memsz = p->p_filesz - 1; }),
       Verdict::kDamaged},
      // Extents whose sums wrap around.
      {"program_headers_past_the_end", Patched([](ElfW(Ehdr) *h) { h->e_phoff = ~0ull - 8; }),
       Verdict::kTruncated},
      {"many_program_headers", Patched([](ElfW(Ehdr) *h) { h->e_phnum = 0xfffe; }),
       Verdict::kTruncated},
      {"segment_past_the_end",
       PatchedSegment(PT_LOAD, [](ElfW(Phdr) *p) { p->p_offset = ~0ull - 8; }),
       Verdict::kTruncated},
      {"section_headers_past_the_end", Patched([](ElfW(Ehdr) *h) { h->e_shoff = ~0ull - 8; }),
       Verdict::kTruncated},
      // More sections than e_shnum holds: the first entry's count, here
      // larger than the file.
      {"counted_sections_past_the_end",
       Edited(Patched([](ElfW(Ehdr) *h) { h->e_shnum = 0; }), Header().e_shoff,
              std::function<void(ElfW(Shdr) *)>([](ElfW(Shdr) *s) { s->sh_size = 1ull << 40; })),
       Verdict::kTruncated},
  };
  for (const auto &c : cases) EXPECT_EQ(Check(c.bytes), c.verdict) << c.name;
}

}  // namespace
