// Prompts and font names as the dialogs take them apart, on any bytes: the
// wrapped prompt loses nothing but blanks at its breaks, every line fits
// or is one character of the locale, and a font name of any shape gives a
// charset and font-set names without reading past it. The first byte is
// the line width, the second by its high bit the locale (C or UTF-8); the
// rest is the text.
#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "locale_fonts.h"
#include "prompt_fit.h"

namespace {

// One pixel a byte: a character of several bytes may stand alone on a
// line wider than the width.
int Bytes(std::string_view text) { return static_cast<int>(text.size()); }

bool OneCharacter(std::string_view line) {
  mblen(nullptr, 0);
  int n = mblen(line.data(), line.size());
  return line.size() == 1 || (n > 0 && static_cast<size_t>(n) == line.size());
}

std::string Without(const std::string &text, const char *these) {
  std::string out;
  for (char c : text)
    if (std::string_view(these).find(c) == std::string_view::npos) out += c;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2 || size > 16 * 1024) return 0;  // bounds the work per input
  int max_width = data[0] % 64;
  if (std::setlocale(LC_CTYPE, (data[1] & 0x80) != 0 ? "C.UTF-8" : "C") == nullptr) return 0;
  std::string text(reinterpret_cast<const char *>(data) + 2, size - 2);
  text.erase(std::find(text.begin(), text.end(), '\0'), text.end());  // prompts are C texts

  std::string shown = motif_prompt::WrapToWidth(text, max_width, Bytes);
  if (Without(shown, " \n") != Without(text, " \n")) __builtin_trap();
  for (size_t start = 0; start <= shown.size();) {
    size_t end = std::min(shown.find('\n', start), shown.size());
    std::string_view line(shown.data() + start, end - start);
    if (Bytes(line) > max_width && !OneCharacter(line)) __builtin_trap();
    start = end + 1;
  }

  std::string charset = motif_prompt::FontCharset(text);
  // A full name's set starts with its own first twelve fields; any other
  // name is its own set.
  std::string names = motif_prompt::FontSetBaseNames(
      text, static_cast<motif_prompt::FamilyNames>(data[1] % 3));
  if (charset.empty()) {
    if (names != text) __builtin_trap();
  } else {
    const size_t twelve = text.rfind('-', text.rfind('-') - 1);
    if (names.compare(0, twelve, text, 0, twelve) != 0) __builtin_trap();
  }
  motif_prompt::FontDrawsLocale(charset, text.c_str(), static_cast<int>(MB_CUR_MAX));
  return 0;
}
