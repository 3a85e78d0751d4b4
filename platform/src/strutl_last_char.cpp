// strutl_find_last_char: the last whole character of a byte range.
#include <cstring>

#include "strutl.h"

// Walks forward from start and keeps where the latest character began: in "aé", three bytes, it
// visits 0 and 1 and reports 1. An empty range returns 0.
extern "C" int strutl_find_last_char(const char* text, int start, int end, int* pos) {
  if (!text || start < 0) return 0;
  int length = int(std::strlen(text));
  if (end < 0 || end > length) end = length;
  int found = -1;
  for (int at = start; at < end;) {
    int n = strutl_mblen(text + at, end - at);
    if (n <= 0) n = 1;
    found = at;
    at += n;
  }
  if (found < 0) return 0;
  if (pos) *pos = found;
  return 1;
}
