// Argument scanning of any text, the separator taken from the first byte:
// every argument fits in the text, and the rest comes back verbatim.
#include <stddef.h>
#include <stdint.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gutl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 16 * 1024) return 0;
  static bool init = [] { return std::setlocale(LC_ALL, "C.UTF-8") != nullptr; }();
  (void)init;
  char separator = char(data[0]);
  std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
  gutl_macro_parse_handle *h = gutl_macro_parse_arg(text.c_str(), separator);
  size_t limit = std::strlen(text.c_str());
  for (int n = 0; n < 4; ++n) {
    char *a = gutl_macro_next_arg(h);
    if (!a) break;
    if (std::strlen(a) > limit) std::abort();
    gu_free(a);
  }
  char *rest = gutl_macro_last_arg_verbatim(h);
  if (rest) {
    if (std::strcmp(rest, text.c_str() + (limit - std::strlen(rest))) != 0) std::abort();
    gu_free(rest);
  }
  while (char *a = gutl_macro_next_arg(h)) gu_free(a);
  gutl_macro_parse_free_handle(h);
  return 0;
}
