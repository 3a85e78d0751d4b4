// strutl_cpy_buf: a copy into a sized buffer that never overruns it.
#include <cstring>

#include "strutl.h"

extern "C" int strutl_cpy_buf(char* buffer, const char* source, size_t size) {
  if (!buffer || size == 0) return 1;
  if (!source) source = "";
  size_t n = std::strlen(source);
  if (n < size) {
    std::memcpy(buffer, source, n + 1);
    return 0;
  }
  std::memcpy(buffer, source, size - 1);
  buffer[size - 1] = '\0';
  return 1;
}
