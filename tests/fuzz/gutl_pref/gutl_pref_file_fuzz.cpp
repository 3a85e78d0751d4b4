// Fuzzes the preferences file through the reader loop itself: the input is
// written as the user's file (HOME points at a directory of the target's
// own) and read back with pref_read_values. Every class and item read has
// a name without '.' or ':' respectively, and no class appears twice.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../fuzz_scratch.h"
#include "gu.h"
#include "gutl.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

namespace {

int discard(void *, const char *) { return 0; }
std::string g_file;

void setup() {
  const char *dir = fuzz_scratch::dir().c_str();
  setenv("HOME", dir, 1);
  g_file = std::string(dir) + "/.xtarsel";
  static imsg_window_t window = {discard, nullptr};
  imsg_use_window(&window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const bool ready = (setup(), true);
  (void)ready;
  if (size > 65536) return 0;
  FILE *f = std::fopen(g_file.c_str(), "w");
  if (!f) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  pref_class *list = pref_read_values();
  for (pref_class *c = list; c; c = c->next) {
    if (std::strchr(c->name, '.')) __builtin_trap();
    for (pref_class *d = c->next; d; d = d->next)
      if (std::strcmp(c->name, d->name) == 0) __builtin_trap();
    for (pref_item *i = c->items; i; i = i->next)
      if (std::strchr(i->name, ':')) __builtin_trap();
  }
  gutl_test_pref_free(list);
  return 0;
}
