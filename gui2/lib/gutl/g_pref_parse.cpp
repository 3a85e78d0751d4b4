// Preference values and lines: the text form of the preferences file.
#include <ctype.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <charconv>

#include "g_pref_internal.h"

namespace {

// The cast keeps bytes above 127 from reaching isspace as negative values, which is undefined. A
// newline is skipped too, so an empty value starts at the NUL.
char *skip_space(char *p) {
  while (*p != '\0' && isspace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

}  // namespace

namespace gutl_pref {

bool parse_line(char *line, char **class_name, char **item_name, int *value, char **value_text) {
  char *start = skip_space(line);
  char *dot = strchr(start, '.');
  if (dot == nullptr) return false;
  *dot = '\0';
  char *item = dot + 1;
  char *colon = strchr(item, ':');
  if (colon == nullptr) return false;
  *colon = '\0';
  char *text = skip_space(colon + 1);
  // No output is stored before this check passes, so a false return leaves all of them untouched.
  if (!translate_preference_value(text, value)) return false;
  *class_name = start;
  *item_name = item;
  if (value_text != nullptr) *value_text = text;
  return true;
}

size_t value_length(const char *text) {
  if (strncmp(text, "On", 2) == 0) return 2;
  if (strncmp(text, "Off", 3) == 0) return 3;
  char *end;
  // Without digits strtol sets end to text, giving 0; "12px" gives 2.
  strtol(text, &end, 10);
  return size_t(end - text);
}

}  // namespace gutl_pref

extern "C" int translate_preference_value(const char *text, int *value) {
  if (text == nullptr || value == nullptr) return 0;
  // Only the prefix and its case count: "Once" is 1, while "on" reaches strtol and gives 0.
  if (strncmp(text, "On", 2) == 0) {
    *value = 1;
    return 1;
  }
  if (strncmp(text, "Off", 3) == 0) {
    *value = 0;
    return 1;
  }
  // strtol never clears errno, so an old ERANGE would reject a good number.
  errno = 0;
  long number = strtol(text, nullptr, 10);
  // Values are 32 bits wide, whatever a long holds here.
  if (errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return 0;
  *value = static_cast<int>(number);
  return 1;
}

// The buffer needs 12 bytes: -2147483648 takes 11 characters, and to_chars adds no NUL.
extern "C" int pref_convert_to_str(int value, char *buffer) {
  if (buffer == nullptr) return 0;
  if (value == 0)
    strcpy(buffer, "Off");
  else if (value == 1)
    strcpy(buffer, "On");
  else
    *std::to_chars(buffer, buffer + 11, value).ptr = '\0';
  return 1;
}
