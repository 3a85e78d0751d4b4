// Text put into an answer field, as the field keeps it, on any bytes: what
// is kept is the input less some of its characters, holds no control
// character (but a tab and a newline in multi-line text) and, in a
// multibyte locale, no byte that forms no character; kept again it stays
// the same. The same bytes as a file name the file dialog shows: shown,
// it is text the field keeps whole, and chosen, the bytes again; any text
// typed is chosen as some bytes no longer than it, or as none. The first
// byte chooses the locale (high bit: multibyte; with the next bit too,
// GB18030, whose second bytes include '\\', where that locale is
// installed, else UTF-8) and the field (low bit: multi-line); the rest is
// the text.
#include <fnmatch.h>
#include <stddef.h>
#include <stdint.h>

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <string>

#include "answer_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;  // bounds the work per input
  const bool multibyte = (data[0] & 0x80) != 0, multi_line = (data[0] & 1) != 0;
  const bool gb = multibyte && (data[0] & 0x40) != 0 &&
                  std::setlocale(LC_CTYPE, "zh_CN.GB18030") != nullptr;
  if (!gb && std::setlocale(LC_CTYPE, multibyte ? "C.UTF-8" : "C") == nullptr) return 0;
  const std::string put(reinterpret_cast<const char *>(data) + 1, size - 1);
  std::string text = put;
  size_t characters = 0;
  size_t length = motif_prompt::KeepAnswerCharacters(&text[0], text.size(), multi_line, &characters);
  if (length > put.size()) __builtin_trap();
  text.resize(length);

  // A subsequence of what was put in.
  size_t at = 0;
  for (char c : text) {
    at = put.find(c, at);
    if (at == std::string::npos) __builtin_trap();
    ++at;
  }
  // Characters of the locale, none of them control but a tab or newline.
  size_t count = 0;
  mbtowc(nullptr, nullptr, 0);
  for (size_t i = 0; i < text.size(); ++count) {
    wchar_t wide = 0;
    int n = mbtowc(&wide, text.data() + i, text.size() - i);
    if (n <= 0) {
      unsigned char byte = static_cast<unsigned char>(text[i]);
      if (multibyte || n == 0 || (byte >= 0x80 && byte <= 0x9f)) __builtin_trap();
      n = 1;
    } else if (iswcntrl(static_cast<wint_t>(wide)) &&
               !(multi_line && (wide == L'\t' || wide == L'\n'))) {
      __builtin_trap();
    }
    i += static_cast<size_t>(n);
  }
  if (count != characters) __builtin_trap();
  // Kept again, nothing more goes.
  std::string again = text;
  size_t again_characters = 0;
  if (motif_prompt::KeepAnswerCharacters(&again[0], again.size(), multi_line, &again_characters) !=
          length ||
      again != text || again_characters != characters)
    __builtin_trap();
  // A file name shown and chosen: the same bytes (a NUL too), through
  // text of the locale that no field filters.
  const std::string shown = motif_prompt::ShownFileName(put);
  std::string kept = shown, chosen;
  size_t kept_characters = 0;
  if (motif_prompt::KeepAnswerCharacters(&kept[0], kept.size(), false, &kept_characters) !=
          shown.size() ||
      !motif_prompt::ChosenFileName(shown, &chosen) || chosen != put)
    __builtin_trap();
  // Typed as the filter's pattern, the name as shown matches itself
  // (where fnmatch reads characters whole: the C library's reads a
  // GB18030 second byte '\\' as its own escape).
  if (!gb && put.find('\0') == std::string::npos && put.find_first_of("*?[") == std::string::npos &&
      fnmatch(motif_prompt::FilterPattern(shown).c_str(), put.c_str(), 0) != 0)
    __builtin_trap();
  // Whatever is typed stands for some bytes, never more of them, or for
  // none.
  if (motif_prompt::ChosenFileName(put, &chosen) && chosen.size() > put.size()) __builtin_trap();
  return 0;
}
