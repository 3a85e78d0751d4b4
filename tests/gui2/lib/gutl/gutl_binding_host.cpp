// A host program linked with neither library: loads them as a GUI tool
// would. "alone" loads libvelogutl by itself, which must fail, since it
// names no library for its gu_ calls; "both" loads libvelogu first with
// RTLD_GLOBAL and then libvelogutl, and uses a preference call.
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char **argv) {
  if (argc != 4) return 64;
  const char *gu = argv[2];
  const char *gutl = argv[3];
  if (strcmp(argv[1], "alone") == 0) {
    void *h = dlopen(gutl, RTLD_NOW | RTLD_LOCAL);
    if (h != nullptr) return 1;
    printf("%s\n", dlerror());
    return 0;
  }
  if (dlopen(gu, RTLD_NOW | RTLD_GLOBAL) == nullptr) return 2;
  void *h = dlopen(gutl, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    printf("%s\n", dlerror());
    return 3;
  }
  auto set = reinterpret_cast<int (*)(const char *, const char *, int)>(dlsym(h, "gutl_pref_set"));
  if (set == nullptr || set("Host", "loaded", 1) != 1) return 4;
  return 0;
}
