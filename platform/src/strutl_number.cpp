// strutl_ number conversion of the stand-in.
#include <cerrno>
#include <cstdlib>

#include "strutl.h"

extern "C" int strutl_strtol(const char *text, int base, long *out) {
  long value = 0;
  int result = 1;
  if (text && (base == 0 || (base >= 2 && base <= 36))) {
    char *end = nullptr;
    // strtol sets errno only on failure, so an old ERANGE would spoil a good result.
    errno = 0;
    value = std::strtol(text, &end, base);
    bool digits = end != text;
    if (!digits) value = 0;
    // The whole text must be a number: "12x" returns 1, though 12 is still stored.
    result = (digits && *end == '\0' && errno != ERANGE) ? 0 : 1;
  }
  if (out) *out = value;
  return result;
}

// The result lives until the same thread's next call.
extern "C" const char *strutl_u32tostr(uint32_t value, int base, int width) {
  static thread_local char buffer[40];
  if (base < 2 || base > 36) base = 10;
  char digits[33];
  int n = 0;
  do {
    unsigned d = value % unsigned(base);
    digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
    value /= unsigned(base);
  } while (value);
  // 255 in base 16 with width 5 has two digits and gets three spaces. A width of 40 or more gets
  // no padding.
  int pad = width > n && width < int(sizeof buffer) ? width - n : 0;
  int at = 0;
  while (pad-- > 0) buffer[at++] = ' ';
  while (n) buffer[at++] = digits[--n];
  buffer[at] = '\0';
  return buffer;
}
