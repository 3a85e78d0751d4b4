// stg: storage areas. Every block carries a header linking it into its area,
// so stg_free can release a block of any area and an area frees all of its
// blocks at once.
#include <cstdlib>
#include <cstring>
#include <map>

#include "sim_probe.h"
#include "stg.h"

namespace {

// The alignment pads the size to a multiple of 16, so the caller's bytes right after the header
// start on a 16-byte boundary whenever the header does. With 8-byte pointers, 28 bytes of fields
// become 32.
struct alignas(16) Header {
  Header *prev;
  Header *next;
  size_t size;
  int area;  // 0 for stg_malloc blocks
};

struct Area {
  Header *first = nullptr;
  size_t count = 0;
};

// Built on first use, so it is ready for a caller from any static initializer.
std::map<int, Area> &areas() {
  // Area 0 holds the heap-like blocks; area 1 always exists.
  static std::map<int, Area> table{{0, Area{}}, {1, Area{}}};
  return table;
}

int g_next_area = 2;

// Leaves out the two areas the table starts with: five entries count as three.
long live_areas() { return long(areas().size()) - 2; }

long live_all_blocks() {
  long n = 0;
  for (const auto &a : areas()) n += long(a.second.count);
  return n;
}

const bool g_stg_counters = [] {
  sim_probe::counter("stg.areas", live_areas);
  sim_probe::counter("stg.blocks", live_all_blocks);
  return true;
}();

// Pushes at the front in constant time. The caller sets h->area, which unlink needs to find the
// list again.
void link(Area &a, Header *h) {
  h->prev = nullptr;
  h->next = a.first;
  if (a.first) a.first->prev = h;
  a.first = h;
  ++a.count;
}

void unlink(Header *h) {
  auto it = areas().find(h->area);
  if (it == areas().end()) return;
  Area &a = it->second;
  // A block without a predecessor is the head of its list, so the area's own pointer has to move
  // instead.
  if (h->prev) h->prev->next = h->next;
  else a.first = h->next;
  if (h->next) h->next->prev = h->prev;
  --a.count;
}

// One allocation by the public call `function` (checked against the fault plan).
void *allocate(const char *function, int area, size_t bytes) {
  auto it = areas().find(area);
  // The area is tested first, so a call with an unknown area never consults the fault plan.
  if (it == areas().end() || sim_probe::fault(function)) return nullptr;
  // Without this check the sum below could wrap and yield a block smaller than asked for.
  if (bytes > SIZE_MAX - sizeof(Header)) return nullptr;
  auto *h = static_cast<Header *>(std::malloc(sizeof(Header) + bytes));
  if (!h) return nullptr;
  h->size = bytes;
  h->area = area;
  link(it->second, h);
  return h + 1;
}

// Undoes the h + 1 of allocate, so it holds only for pointers that came from there.
Header *header_of(void *block) { return static_cast<Header *>(block) - 1; }

}  // namespace

namespace sim_test {

std::size_t live_blocks(int area) {
  auto it = areas().find(area);
  return it == areas().end() ? 0 : it->second.count;
}

}  // namespace sim_test

extern "C" {

void *stg_alloc(stg_area_t area, size_t bytes) {
  if (area == STG_AREA_NONE) return nullptr;
  return allocate(__func__, area, bytes);
}

void stg_free(void *block) {
  if (!block) return;
  Header *h = header_of(block);
  unlink(h);
  std::free(h);
}

void *stg_malloc(size_t bytes) { return allocate(__func__, 0, bytes); }

// Moves the data to a new block in the same area even when shrinking, so the old pointer is dead
// after each success. A null block is counted as stg_malloc in the fault plan.
void *stg_realloc(void *block, size_t bytes) {
  if (!block) return stg_malloc(bytes);
  Header *old = header_of(block);
  void *fresh = allocate(__func__, old->area, bytes);
  if (!fresh) return nullptr;  // the old block stays valid, as with realloc
  // Copies the smaller of both sizes: 100 to 40 copies 40 bytes, 40 to 100 also copies 40 and
  // leaves the rest unset.
  std::memcpy(fresh, block, old->size < bytes ? old->size : bytes);
  stg_free(block);
  return fresh;
}

char *stg_area_strdup(stg_area_t area, const char *text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  if (area == STG_AREA_NONE) return nullptr;
  auto *copy = static_cast<char *>(allocate(__func__, area, n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

stg_area_t stg_create_area(size_t size) {
  sim_probe::record(__func__, {sim_probe::arg(long(size))});
  if (sim_probe::fault(__func__)) return STG_AREA_NONE;
  // Ids only count up, so the id of a deleted area is not handed to a new one.
  int id = g_next_area++;
  areas()[id] = Area{};
  return id;
}

// Frees the blocks and drops the area from the table, except the default area, which stays there
// empty. The caller's variable is reset even when the id was unknown.
void stg_delete_area(stg_area_t *area) {
  sim_probe::record(__func__, {sim_probe::arg(area ? *area : STG_AREA_NONE)});
  if (!area || *area == STG_AREA_NONE) return;
  auto it = areas().find(*area);
  if (it != areas().end()) {
    for (Header *h = it->second.first; h;) {
      Header *next = h->next;
      std::free(h);
      h = next;
    }
    it->second = Area{};
    if (*area != STG_AREA_DEFAULT) areas().erase(it);
  }
  *area = STG_AREA_NONE;
}

}  // extern "C"

extern "C" void stg_free_area(stg_area_t area, int flags) {
  sim_probe::record(__func__, {sim_probe::arg(area), sim_probe::arg(flags)});
  auto it = areas().find(area);
  if (area == STG_AREA_NONE || it == areas().end()) {
    sim_probe::misuse("stg_free_area: an area that does not exist");
    return;
  }
  for (Header *h = it->second.first; h;) {
    // Read before the free, since the link lies inside the block being released.
    Header *next = h->next;
#ifndef NDEBUG
    std::memset(h + 1, 0xA5, h->size);  // a stale reader sees garbage, not old text
#endif
    std::free(h);
    h = next;
  }
  // The area stays in the table with an empty list, so its id can be allocated from again.
  it->second = Area{};
}
