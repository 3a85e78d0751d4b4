// fileutl_exists: a plain existence test.
#include <sys/stat.h>

#include "fileutl.h"
#include "sim_probe.h"

// Follows symbolic links, so a dangling link gives 0, as does a null or empty path.
extern "C" int fileutl_exists(const char* path, int flags) {
  (void)flags;
  sim_probe::record(__func__, {sim_probe::arg(path)});
  struct stat st;
  return path && *path && stat(path, &st) == 0 ? 1 : 0;
}
