// strutl_ number conversion of the stand-in.
#include <cerrno>
#include <cstdlib>

#include "strutl.h"

extern "C" int strutl_strtol(const char *text, int base, long *out) {
  long value = 0;
  int result = 1;
  if (text && (base == 0 || (base >= 2 && base <= 36))) {
    char *end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, base);
    bool digits = end != text;
    if (!digits) value = 0;
    result = (digits && *end == '\0' && errno != ERANGE) ? 0 : 1;
  }
  if (out) *out = value;
  return result;
}
