// Text lists: string copies behind a handle with a {count, capacity} header.
#include "tlist.h"

#include <string.h>

#include "stg.h"

namespace {

constexpr int kStep = 100;

struct Header {
  int count;
  int capacity;
};
static_assert(sizeof(Header) % alignof(char *) == 0, "slots follow the header aligned");

Header *header_of(char **list) { return reinterpret_cast<Header *>(list) - 1; }

char **slots_of(Header *header) { return reinterpret_cast<char **>(header + 1); }

Header *allocate(Header *old, int capacity) {
  size_t bytes = sizeof(Header) + static_cast<size_t>(capacity) * sizeof(char *);
  return static_cast<Header *>(old == nullptr ? stg_malloc(bytes) : stg_realloc(old, bytes));
}

}  // namespace

extern "C" {

char **tlist_create(void) {
  Header *header = allocate(nullptr, kStep);
  if (header == nullptr) return nullptr;
  header->count = 0;
  header->capacity = kStep;
  return slots_of(header);
}

char *tlist_add(char ***handle, const char *text) {
  if (handle == nullptr || *handle == nullptr || text == nullptr) return nullptr;
  Header *header = header_of(*handle);
  size_t length = strlen(text);
  char *copy = static_cast<char *>(stg_malloc(length + 1));
  if (copy == nullptr) return nullptr;
  memcpy(copy, text, length + 1);
  if (header->count == header->capacity) {
    Header *grown = allocate(header, header->capacity + kStep);
    if (grown == nullptr) {
      stg_free(copy);
      return nullptr;
    }
    header = grown;
    header->capacity += kStep;
    *handle = slots_of(header);
  }
  slots_of(header)[header->count++] = copy;
  return copy;
}

char *tlist_to_buff(char **list, char separator) {
  if (list == nullptr) return nullptr;
  Header *header = header_of(list);
  size_t bytes = 1;
  for (int i = 0; i < header->count; ++i) bytes += strlen(list[i]) + 1;
  char *text = static_cast<char *>(stg_malloc(bytes));
  if (text == nullptr) return nullptr;
  char *end = text;
  for (int i = 0; i < header->count; ++i) {
    if (i > 0) *end++ = separator;
    size_t length = strlen(list[i]);
    memcpy(end, list[i], length);
    end += length;
  }
  *end = '\0';
  return text;
}

void tlist_free(char **list) {
  if (list == nullptr) return;
  Header *header = header_of(list);
  for (int i = 0; i < header->count; ++i) stg_free(list[i]);
  stg_free(header);
}

int tlist_count(char **list) { return list != nullptr ? header_of(list)->count : 0; }

int tlist_capacity(char **list) { return list != nullptr ? header_of(list)->capacity : 0; }

}  // extern "C"
