// Fuzzes the preference line parser and value translation. A line is cut
// as the reader cuts it (1022 bytes, ending at a newline or a NUL); an
// accepted line must give names that hold no '.' in the class and no ':' in
// the item, and a value that writes and reads back the same.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "g_pref_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 1022) return 0;  // the reader never hands over more
  std::string text(reinterpret_cast<const char *>(data), size);
  int value = 0;
  translate_preference_value(text.c_str(), &value);

  char line[1024];
  memcpy(line, text.c_str(), size + 1);
  char *class_name = nullptr, *item_name = nullptr;
  if (!gutl_pref::parse_line(line, &class_name, &item_name, &value)) {
    if (strlen(line) > size) __builtin_trap();  // a refusal only ever cuts the text
    return 0;
  }
  if (strchr(class_name, '.') != nullptr || strchr(item_name, ':') != nullptr) __builtin_trap();
  if (class_name < line || item_name < class_name || item_name >= line + size) __builtin_trap();
  char written[16];
  pref_convert_to_str(value, written);
  int back = 0;
  if (!translate_preference_value(written, &back) || back != value) __builtin_trap();
  return 0;
}
