// tbs_strip_ver_ext_chars: version-extended naming taken out of a name.
#include <cstring>

#include "tbs.h"

extern "C" void tbs_strip_ver_ext_chars(char* text) {
  if (!text) return;
  char* out = text;
  for (const char* in = text; *in;) {
    // The simulated VOBs' version extension runs to the end of the name.
    if (in[0] == '%' && in[1] == '%') break;
    if (in[0] == '@' && in[1] == '@') {
      in += 2;
      continue;
    }
    *out++ = *in++;
  }
  *out = '\0';
}
