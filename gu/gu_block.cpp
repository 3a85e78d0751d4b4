// Counted memory blocks: a checked header in front of every block, a
// reference count, and a short list of traced blocks.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <cstdint>

#include "gu.h"
#include "gu_msg_tables.h"
#include "imsg.h"

extern "C" {
void *gu_traced_blocks[16];
int gu_num_traced_blocks = 0;
int gu_max_traced_blocks = 16;
void *gu_traced_block = nullptr;
}

namespace {

// The header sits in the last 8 of 16 bytes in front of the block, so that
// blocks keep malloc's 16-byte alignment.
constexpr size_t kPrefixChunkSize = sizeof(gu_block_header);
constexpr size_t kLeadSize = 16;
static_assert(kPrefixChunkSize == 8, "the header is eight bytes");

struct BlockState {
  size_t prefix_chunk_size = 0;  // step back from a block to its header
  uint16_t max_refs = 0;         // largest count, set by the first gu_add_ref
};
BlockState g_state;

gu_block_header *header_of(void *block) {
  return reinterpret_cast<gu_block_header *>(static_cast<char *>(block) - kPrefixChunkSize);
}

// Fatal messages are preceded by dropping any capture, so that they reach
// the terminal.
[[noreturn]] __attribute__((cold, noinline)) void bad_header(void *block) {
  unsigned magic = block != nullptr ? header_of(block)->magic : 0;
  imsg_redirect_output(nullptr, nullptr, nullptr, nullptr);
  imsg_print(IMSG_ERROR, &_gu_gu_msg_table, GU_MSG_BAD_STORAGE,
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)), magic,
             static_cast<unsigned>(GU_MAGIC_LIVE));
  gu_abort();
  abort();
}

// A null block is refused without reading in front of it.
inline void check_header(void *block) {
  if (block == nullptr) bad_header(block);
  const gu_block_header *h = header_of(block);
  if (h->magic != GU_MAGIC_LIVE || h->count == 0) bad_header(block);
}

inline void look_up_traced(void *block) {
  if (gu_num_traced_blocks == 0) return;
  gu_traced_block = nullptr;
  for (int i = 0; i < gu_num_traced_blocks; ++i)
    if (gu_traced_blocks[i] == block) gu_traced_block = block;
}

[[noreturn]] void out_of_memory() {
  const char *app = imsg_get_app_name();
  fputs("\n\n**** ", stderr);
  fputs(app != nullptr ? app : "", stderr);
  fputs(":  Error:  Unable to allocate memory.\n****\tYou may wish to increase the swap space on "
        "this system.\n\n",
        stderr);
  fflush(stderr);
  if (imsg_get_desired_verbosity() > 0 && imsg_should_trace("gu_alloc", 1)) gu_abort();
  exit(1);
}

}  // namespace

extern "C" {

void gu_abort(void) { abort(); }

int gu_trace_chain(void) { return 0; }

void *gu_malloc(size_t size) {
  if (g_state.prefix_chunk_size == 0) g_state.prefix_chunk_size = kPrefixChunkSize;
  // The header keeps the size in 32 bits; a larger block could not be
  // described, so it counts as no memory.
  if (size > UINT32_MAX) out_of_memory();
  char *base = static_cast<char *>(malloc(size + kLeadSize));
  if (base == nullptr) out_of_memory();
  void *block = base + kLeadSize;
  // Whole-header stores: the allocator reads these eight bytes as one word
  // (its free-list key), and piecewise stores would stall that read.
  const gu_block_header h = {GU_MAGIC_LIVE, 1, static_cast<uint32_t>(size)};
  memcpy(header_of(block), &h, sizeof h);
  return block;
}

void gu_free(void *block) {
  look_up_traced(block);
  check_header(block);
  gu_block_header *h = header_of(block);
  if (--h->count > 0) return;
  const gu_block_header dead = {GU_MAGIC_DEAD, 0, 0xDEAD0000u | (h->size & 0xFFFFu)};
  memcpy(h, &dead, sizeof dead);
  for (int i = 0; i < gu_num_traced_blocks; ++i) {
    if (gu_traced_blocks[i] == block) {
      gu_delete_traced_block(block);
      break;
    }
  }
  free(static_cast<char *>(block) - kLeadSize);
}

void *gu_add_ref(void *block) {
  look_up_traced(block);
  check_header(block);
  if (g_state.max_refs == 0) g_state.max_refs = 0xFFFF;
  gu_block_header *h = header_of(block);
  if (h->count == g_state.max_refs) {
    imsg_redirect_output(nullptr, nullptr, nullptr, nullptr);
    imsg_print(IMSG_ERROR, &_gu_gu_msg_table, GU_MSG_REF_OVERFLOW, static_cast<int>(h->count),
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)));
    gu_abort();
  }
  ++h->count;
  return block;
}

void *gu_get_ref(void *block) { return gu_add_ref(block); }

void *gu_delete_ref(void *block) {
  look_up_traced(block);
  check_header(block);
  gu_block_header *h = header_of(block);
  if (--h->count == 0) {
    imsg_redirect_output(nullptr, nullptr, nullptr, nullptr);
    imsg_print(IMSG_ERROR, &_gu_gu_msg_table, GU_MSG_LAST_REFERENCE,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(block)), "gu_delete_ref");
    gu_abort();
  }
  return block;
}

uint16_t gu_get_ref_count(void *block) {
  check_header(block);
  return header_of(block)->count;
}

void *gu_realloc(void *block, size_t size) {
  check_header(block);
  size_t old_size = header_of(block)->size;
  void *fresh = gu_malloc(size);
  memcpy(fresh, block, old_size < size ? old_size : size);
  gu_free(block);
  return fresh;
}

char *gu_strdup(const char *text) {
  if (text == nullptr) return nullptr;
  size_t n = strlen(text) + 1;
  char *copy = static_cast<char *>(gu_malloc(n));
  memcpy(copy, text, n);
  return copy;
}

int gu_add_traced_block(void *block) {
  if (block == nullptr || gu_num_traced_blocks > 15) return -1;
  gu_traced_blocks[gu_num_traced_blocks++] = block;
  return gu_num_traced_blocks;
}

int gu_delete_traced_block(void *block) {
  for (int i = 0; i < gu_num_traced_blocks; ++i) {
    if (gu_traced_blocks[i] != block) continue;
    for (int j = i + 1; j < gu_num_traced_blocks; ++j) gu_traced_blocks[j - 1] = gu_traced_blocks[j];
    gu_traced_blocks[--gu_num_traced_blocks] = nullptr;
    return gu_num_traced_blocks;
  }
  return -1;
}

}  // extern "C"
