// Request messages: ordered name/value lists in a storage area, their text
// form ("name=value" lines, line feeds in values written as backslash-n) and
// the delimited lists that travel inside one value.
#include <cstdlib>
#include <cstring>
#include <string>

#include "imsg.h"
#include "ireq.h"
#include "stg.h"
#include "strutl.h"

namespace {

// How much of a text that fails to parse its error message shows.
constexpr size_t k_shown_bytes = 200;

#define MSGTABLE_FILE "ireq_msg.def"
#define MSGTABLE_TEXTS k_texts
#define MSGTABLE_NUMBERS k_numbers
#define MSGTABLE_COUNT IREQ_MSG_COUNT
#include "msgtable_arrays.h"

// Arrays of n string entries; a zero-entry array still gets a block so that
// "no memory" stays distinguishable from "empty".
char **alloc_entries(int area, int n) {
  size_t entries = n > 0 ? size_t(n) : 1;
  return static_cast<char **>(stg_alloc(area, entries * sizeof(char *)));
}

// A record with empty arrays of `capacity` entries, or null.
ireq_msg_t *new_record(int area, int capacity) {
  if (area == 0 || capacity < 0) return nullptr;
  auto *message = static_cast<ireq_msg_t *>(stg_alloc(area, sizeof(ireq_msg_t)));
  if (!message) return nullptr;
  message->area = area;
  message->count = 0;
  message->capacity = capacity;
  message->names = alloc_entries(area, capacity);
  message->values = message->names ? alloc_entries(area, capacity) : nullptr;
  if (!message->values) return nullptr;
  return message;
}

size_t count_char(const char *text, size_t length, char c) {
  size_t n = 0;
  for (size_t i = 0; i < length; ++i) n += text[i] == c;
  return n;
}

}  // namespace

extern "C" {

const MessageTableRecord _ireq_lib_libireq_msg_table = {
    "libireq_lib", "ireq_lib", 1, IREQ_MSG_COUNT, k_texts, k_numbers,
};

ireq_msg_t *ireq_msg_create(int area, const char *protocol, const char *version, int capacity) {
  ireq_msg_t *message = new_record(area, capacity);
  if (!message) return nullptr;
  if (!ireq_msg_add_element(message, "MsgProtocol", protocol) ||
      !ireq_msg_add_element(message, "MsgVersion", version))
    return nullptr;
  return message;
}

int ireq_msg_add_element(ireq_msg_t *message, const char *name, const char *value) {
  if (!message || !name || !value) return 0;
  if (message->count >= message->capacity) {
    int grown = message->capacity + 10;
    char **names = alloc_entries(message->area, grown);
    char **values = names ? alloc_entries(message->area, grown) : nullptr;
    if (!values) return 0;
    for (int i = 0; i < message->count; ++i) {
      names[i] = message->names[i];
      values[i] = message->values[i];
    }
    message->names = names;
    message->values = values;
    message->capacity = grown;
  }
  char *name_copy = stg_area_strdup(message->area, name);
  char *value_copy = name_copy ? stg_area_strdup(message->area, value) : nullptr;
  if (!value_copy) return 0;
  message->names[message->count] = name_copy;
  message->values[message->count] = value_copy;
  ++message->count;
  return 1;
}

int ireq_msg_get_element(const ireq_msg_t *message, const char *name, const char **value_out) {
  if (value_out) *value_out = nullptr;
  if (!message || !name || message->count == 0) return 0;
  for (int i = 0; i < message->count; ++i) {
    if (std::strcmp(message->names[i], name) == 0) {
      if (value_out) *value_out = message->values[i];
      return 1;
    }
  }
  return 0;
}

const char *ireq_msg_next_key(const ireq_msg_t *message, int *index_inout) {
  if (!message || !index_inout) return nullptr;
  int index = *index_inout + 1;
  *index_inout = index;
  if (index < 0 || index >= message->count) return nullptr;
  return message->names[index];
}

int ireq_msg_to_string(const ireq_msg_t *message, int area, char **text_out) {
  if (text_out) *text_out = nullptr;
  if (!message || area == 0 || !text_out) return 1;
  // One more byte than the lines need, for the terminator of an empty text.
  size_t size = 1;
  for (int i = 0; i < message->count; ++i) {
    size_t value_length = std::strlen(message->values[i]);
    size += std::strlen(message->names[i]) + value_length +
            count_char(message->values[i], value_length, '\n') + 3;
  }
  char *text = static_cast<char *>(stg_alloc(area, size));
  if (!text) return 1;
  char *cursor = text;
  for (int i = 0; i < message->count; ++i) {
    strutl_cpy_and_advance(&cursor, message->names[i], std::strlen(message->names[i]));
    *cursor++ = '=';
    for (const char *v = message->values[i]; *v; ++v) {
      if (*v == '\n') {
        *cursor++ = '\\';
        *cursor++ = 'n';
      } else {
        *cursor++ = *v;
      }
    }
    *cursor++ = '\n';
  }
  *cursor = '\0';
  *text_out = text;
  return 0;
}

ireq_msg_t *ireq_msg_from_string(int area, const char *text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  size_t lines = count_char(text, length, '\n');
  if (area == 0 || lines > size_t(INT32_MAX)) return nullptr;
  ireq_msg_t *message = new_record(area, int(lines));
  if (!message) return nullptr;
  char *name = static_cast<char *>(std::malloc(length + 2));
  char *value = static_cast<char *>(std::malloc(length + 2));
  bool ok = name && value;
  size_t p = 0;
  while (ok && p < length) {
    // Searched within the rest of the text and the line only: a search that
    // measured the whole text again for every line made parsing quadratic.
    const char *line_end = static_cast<const char *>(std::memchr(text + p, '\n', length - p));
    const char *equals =
        line_end ? static_cast<const char *>(std::memchr(text + p, '=', size_t(line_end - text) - p))
                 : nullptr;
    if (!equals) {
      // A hostile peer's text can be huge and hold anything: show its start only.
      std::string shown(text, length < k_shown_bytes ? length : k_shown_bytes);
      imsg_print(IMSG_ERROR, &_ireq_lib_libireq_msg_table, IREQ_MSG_PARSE_ERROR,
                 "ireq_msg_from_string", shown.c_str());
      ok = false;
      break;
    }
    size_t e = size_t(line_end - text), q = size_t(equals - text);
    strutl_ncpy(name, text + p, q - p);
    char *out = value;
    for (size_t i = q + 1; i < e; ++i) {
      if (text[i] == '\\' && text[i + 1] == 'n') {
        *out++ = '\n';
        ++i;
      } else {
        *out++ = text[i];
      }
    }
    *out = '\0';
    ok = ireq_msg_add_element(message, name, value) != 0;
    p = e + 1;
  }
  std::free(name);
  std::free(value);
  return ok ? message : nullptr;
}

int ireq_msg_array_to_delimited_list(int area, char **items, int count, char **text_out,
                                     const char *delimiter) {
  if (!text_out) return 1;
  *text_out = nullptr;
  if (!delimiter) delimiter = "";
  if (count < 0 || (count > 0 && !items)) return 1;
  size_t delimiter_length = std::strlen(delimiter);
  size_t characters = 1 + size_t(count) * delimiter_length;
  for (int i = 0; i < count; ++i) characters += items[i] ? std::strlen(items[i]) : 0;
  char *text = static_cast<char *>(stg_alloc(area, characters * 4));
  if (!text) return 1;
  char *cursor = text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) strutl_cpy_and_advance(&cursor, delimiter, delimiter_length);
    if (items[i]) strutl_cpy_and_advance(&cursor, items[i], std::strlen(items[i]));
  }
  *cursor = '\0';
  *text_out = text;
  return 0;
}

int ireq_msg_delimited_list_to_array(int area, const char *text, const char *delimiter,
                                     char ***array_out, int *count_out) {
  if (!array_out || !count_out) return 1;
  *array_out = nullptr;
  *count_out = 0;
  if (!text) text = "";
  // An empty delimiter would match everywhere without moving on: no split.
  const char *pattern = (delimiter && *delimiter) ? delimiter : nullptr;
  size_t delimiter_length = pattern ? std::strlen(pattern) : 0;
  // Each search starts where the last one ended (no offset to check against
  // the whole text), so splitting stays linear in the text.
  size_t pieces = 1;
  for (const char *hit = pattern ? std::strstr(text, pattern) : nullptr; hit;
       hit = std::strstr(hit + delimiter_length, pattern))
    ++pieces;
  if (pieces > size_t(INT32_MAX)) return 1;
  char **array = static_cast<char **>(stg_alloc(area, pieces * sizeof(char *)));
  if (!array) return 1;
  const char *start = text;
  for (size_t i = 0; i < pieces; ++i) {
    const char *end = i + 1 < pieces ? std::strstr(start, pattern) : start + std::strlen(start);
    size_t piece_length = size_t(end - start);
    char *piece = static_cast<char *>(stg_alloc(area, piece_length * 4 + 4));
    if (!piece) return 1;
    strutl_ncpy(piece, start, piece_length);
    array[i] = piece;
    start = end + delimiter_length;
  }
  *array_out = array;
  *count_out = int(pieces);
  return 0;
}

}  // extern "C"
