// strutl: UTF-8 character stepping, character-set search, case conversion.
#include <cstring>

#include "strutl.h"

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

extern "C" {

// Returns 0 only at the end of the text; a malformed or cut sequence counts as one byte, so a loop
// can always step on.
int strutl_mblen(const char *p, int rest) {
  if (!p || rest <= 0 || *p == '\0') return 0;
  const unsigned char *u = reinterpret_cast<const unsigned char *>(p);
  int want;
  if (u[0] < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms.
  if (u[0] >= 0xC2 && u[0] <= 0xDF) want = 2;
  else if (u[0] >= 0xE0 && u[0] <= 0xEF) want = 3;
  else if (u[0] >= 0xF0 && u[0] <= 0xF4) want = 4;
  else return 1;
  if (want > rest) return 1;
  for (int i = 1; i < want; ++i)
    if (!continuation(u[i])) return 1;
  return want;
}

int strutl_find_char_from(const char *text, int start, const char *set, int *pos, int *len) {
  if (!text || !set || start < 0) return 0;
  int total = int(std::strlen(text));
  int set_total = int(std::strlen(set));
  for (int p = start; p < total;) {
    int n = strutl_mblen(text + p, total - p);
    if (n < 1) n = 1;
    for (int q = 0; q < set_total;) {
      int m = strutl_mblen(set + q, set_total - q);
      if (m < 1) m = 1;
      // Comparing whole characters keeps a set member from matching on a single byte it shares
      // with another character.
      if (m == n && std::memcmp(text + p, set + q, size_t(n)) == 0) {
        if (pos) *pos = p;
        if (len) *len = n;
        return 1;
      }
      q += m;
    }
    p += n;
  }
  return 0;
}

// Changes ASCII letters only, so the bytes of multi-byte characters pass untouched. Mode 1 lowers,
// any other raises; "abcdef" with size 4 gives "ABC" and returns 3.
int strutl_cvt_case_string(const char *text, int mode, int size, char *dst) {
  if (!dst || size <= 0) return 0;
  int i = 0;
  for (; text && text[i] != '\0' && i < size - 1; ++i) {
    char c = text[i];
    if (mode == 1 && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    else if (mode != 1 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    dst[i] = c;
  }
  dst[i] = '\0';
  return i;
}

}  // extern "C"
