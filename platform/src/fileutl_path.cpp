// fileutl: absolute path names.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "fileutl.h"

// Resolves a path through realpath and copies it with its terminator only when it fits, so a
// failed call leaves buffer untouched.
extern "C" int fileutl_abspn(const char *path, char *buffer, size_t size) {
  if (path == nullptr || buffer == nullptr || size == 0) return -1;
  char *resolved = realpath(path, nullptr);
  if (resolved == nullptr) return -1;
  size_t length = strlen(resolved);
  int rc = -1;
  if (length < size) {
    memcpy(buffer, resolved, length + 1);
    rc = 0;
  }
  free(resolved);
  return rc;
}
