// The characters an answer field takes: everything but control characters
// and, in a multibyte locale, bytes that form no character.
#include "answer_text.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace motif_prompt {

size_t KeepAnswerCharacters(char *text, size_t length, bool multi_line, size_t *characters) {
  const bool multibyte = MB_CUR_MAX > 1;
  size_t kept = 0, count = 0;
  mbtowc(nullptr, nullptr, 0);
  for (size_t at = 0; at < length;) {
    wchar_t wide = 0;
    int n = mbtowc(&wide, text + at, length - at);
    size_t size = n > 0 ? static_cast<size_t>(n) : 1;
    bool keep;
    if (n > 0) {
      keep = !iswcntrl(static_cast<wint_t>(wide)) ||
             (multi_line && (wide == L'\n' || wide == L'\t'));
    } else if (n == 0 || multibyte) {
      keep = false;  // a NUL, or a byte of no character: the state starts anew
      mbtowc(nullptr, nullptr, 0);
    } else {
      unsigned char byte = static_cast<unsigned char>(text[at]);
      keep = byte < 0x80 || byte > 0x9f;
    }
    if (keep) {
      std::memmove(text + kept, text + at, size);
      kept += size;
      ++count;
    }
    at += size;
  }
  *characters = count;
  return kept;
}

}  // namespace motif_prompt
