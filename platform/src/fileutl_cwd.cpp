// fileutl: the current working directory.
#include <unistd.h>

#include "fileutl.h"

extern "C" int fileutl_getcwd(char *buffer, size_t size) {
  if (buffer == nullptr || size == 0) return -1;
  return getcwd(buffer, size) != nullptr ? 0 : -1;
}
