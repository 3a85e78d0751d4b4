// Actions of the menu-definition parser: the records of menus, items,
// functions and scopes, built from the scanner's texts as each definition
// completes and handed to the menu registry.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "gutl_internal.h"

namespace {

// Zeroed memory lets the callers fill in just the fields they know: links and owned texts start
// null, which the free functions and append rely on. It suits plain structs only, since no
// constructor runs.
template <typename T>
T *new_record() {
  T *r = static_cast<T *>(gu_malloc(sizeof(T)));
  std::memset(r, 0, sizeof(T));
  return r;
}

// Walks to the end, so order is kept and the cost grows with the list. The head changes only when
// the list was empty, and a null record leaves the list as it was.
template <typename T>
T *append(T *list, T *record) {
  if (!list) return record;
  T *tail = list;
  while (tail->next) tail = tail->next;
  tail->next = record;
  return list;
}

void free_text(char *text) {
  if (text) gu_free(text);
}

// Doubles the running value before adding each byte, so order counts: "ab" gives 97 * 2 + 98 =
// 292, "ba" gives 293. Long names wrap modulo 2^32.
uint32_t name_hash(const char *name) {
  uint32_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p)
    h = h * 2u + *p;
  return h;
}

// A decimal number of at most int32 size; false on overflow.
bool read_number(const char **p, int32_t *value) {
  long long v = 0;
  while (std::isdigit(static_cast<unsigned char>(**p))) {
    v = v * 10 + (**p - '0');
    // Testing after each digit keeps v far below the long long limit: 2147483647 passes,
    // 2147483648 fails with *value still unset.
    if (v > INT32_MAX) return false;
    ++*p;
  }
  *value = static_cast<int32_t>(v);
  return true;
}

// Splits "@a,b,c" into its three parts (the rest, commas included, in the
// third).
void split_bitmap(gutl_menu_item *item, const char *bitmap) {
  // All parts are copies, so the caller still owns bitmap. "@a,b" sets the first two and leaves
  // bitmap3 null from the zeroed record.
  const char *text = bitmap[0] == '@' ? bitmap + 1 : bitmap;
  const char *first = std::strchr(text, ',');
  if (!first) {
    item->bitmap1 = gu_strdup(text);
    return;
  }
  size_t n = static_cast<size_t>(first - text);
  item->bitmap1 = static_cast<char *>(gu_malloc(n + 1));
  std::memcpy(item->bitmap1, text, n);
  item->bitmap1[n] = '\0';
  const char *second_start = first + 1;
  const char *second = std::strchr(second_start, ',');
  if (!second) {
    item->bitmap2 = gu_strdup(second_start);
    return;
  }
  n = static_cast<size_t>(second - second_start);
  item->bitmap2 = static_cast<char *>(gu_malloc(n + 1));
  std::memcpy(item->bitmap2, second_start, n);
  item->bitmap2[n] = '\0';
  item->bitmap3 = gu_strdup(second + 1);
}

// Points into path, or to an empty literal for null, so whoever keeps the result must copy it.
const char *base_name(const char *path) {
  const char *slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : (path ? path : "");
}

}  // namespace

namespace gutl {

void free_names(gutl_name_cell *list) {
  while (list) {
    gutl_name_cell *next = list->next;
    free_text(list->text);
    gu_free(list);
    list = next;
  }
}

void free_functions(gutl_menu_func *list) {
  while (list) {
    gutl_menu_func *next = list->next;
    free_text(list->name);
    free_text(list->argument);
    gu_free(list);
    list = next;
  }
}

void free_items(gutl_menu_item *list) {
  while (list) {
    gutl_menu_item *next = list->next;
    free_text(list->label);
    free_text(list->bitmap1);
    free_text(list->bitmap2);
    free_text(list->bitmap3);
    free_text(list->selection_type);
    free_functions(list->functions);
    gu_free(list);
    list = next;
  }
}

void free_scopes(gutl_scope_def *list) {
  while (list) {
    gutl_scope_def *next = list->next;
    free_names(list->classes);
    free_names(list->locations);
    gu_free(list);
    list = next;
  }
}

// Frees this one menu with what it owns; next and next_root are not followed, so a caller walking
// a chain must read them first.
void free_menu(gutl_menu_def *menu) {
  if (!menu) return;
  free_text(menu->name);
  free_text(menu->label);
  free_items(menu->items);
  free_scopes(menu->scopes);
  gu_free(menu);
}

// In place, left to right: an unescaped quote or backslash is dropped and the
// character after it kept as it is. One that ends the text ends the work.
void process_item_text(char *text) {
  if (!text) return;
  bool multibyte = MB_CUR_MAX > 1;
  const char *r = text;
  char *w = text;
  while (*r) {
    if (multibyte) {
      // Whole characters are taken first because in some encodings a trailing byte equals a
      // backslash. An invalid sequence gives -1 and is handled as a single byte.
      int n = std::mblen(r, strnlen(r, MB_CUR_MAX));
      if (n > 1) {
        // The write position trails the read position once something was dropped, so the two
        // ranges may overlap.
        std::memmove(w, r, size_t(n));
        w += n;
        r += n;
        continue;
      }
    }
    if (*r == '"' || *r == '\\') {
      ++r;
      if (!*r) break;
      if (multibyte) {
        int n = std::mblen(r, strnlen(r, MB_CUR_MAX));
        if (n > 1) continue;  // copied whole on the next round
      }
    }
    *w++ = *r++;
  }
  *w = '\0';
}

}  // namespace gutl

extern "C" {

// Returns 0 when the range is usable, 1 when not; -1 in *highest means no upper bound. "[]" gives
// 1 and -1, "[4]" 4 and 4, "[2-5]" 2 and 5, "[3+]" 3 and -1. On failure the outputs may already be
// changed.
int gutl_get_type_range(const char *text, int32_t *lowest, int32_t *highest) {
  if (!text || !lowest || !highest) return 1;
  *lowest = 1;
  *highest = 1;
  const char *bracket = std::strchr(text, '[');
  if (!bracket) return 0;
  const char *paren = std::strchr(text, '(');
  // A bracket after a parenthesis is not taken as a range, so "x(a[2])" keeps 1 and 1.
  if (paren && paren < bracket) return 0;
  const char *p = bracket + 1;
  if (*p == ']') {
    *highest = -1;
    return 0;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 1;
  if (!read_number(&p, lowest)) return 1;
  // A '-' without a digit behind it matches no branch, so "[2-]" is refused.
  if (*p == '-' && std::isdigit(static_cast<unsigned char>(p[1]))) {
    ++p;
    if (!read_number(&p, highest)) return 1;
    if (*p != ']') return 1;
  } else if (*p == '+' && p[1] == ']') {
    *highest = -1;
    return 0;
  } else if (*p == ']') {
    *highest = *lowest;
  } else {
    return 1;
  }
  if (*highest < 0) return 0;
  // A reversed range such as "[5-2]" yields 1, the failure value.
  return *highest < *lowest;
}

int parse_pre_selection(gutl_menu_item *item, const char *text) {
  if (!item || !text) return -1;
  if (gutl_get_type_range(text, &item->lowest, &item->highest)) {
    mnu_yyerror("Bad preselection range expression");
    return -1;
  }
  return 0;
}

// The cell takes over text without copying; free_names releases it later.
gutl_name_cell *gutl_act_add_to_list(gutl_name_cell *list, char *text) {
  if (!text) return list;
  gutl_name_cell *cell = new_record<gutl_name_cell>();
  cell->text = text;
  return append(list, cell);
}

void gutl_act_reg_scope(gutl_name_cell *classes, gutl_name_cell *locations) {
  gutl_scope_def *scope = new_record<gutl_scope_def>();
  scope->classes = classes;
  scope->locations = locations;
  gutl_mnu_register_scope(scope);
}

void gutl_act_reg_menu(char *text, gutl_menu_item *items, int root, char *mnemonic) {
  // A menu without its name or label is not made; what it was handed goes.
  if (!text) {
    gutl::free_items(items);
    free_text(mnemonic);
    return;
  }
  gutl_menu_def *menu = new_record<gutl_menu_def>();
  menu->items = items;
  menu->root = root ? 1 : 0;
  if (root) {
    // The name is copied because free_menu frees it, while mnu_yyin_name belongs to whoever
    // started the parse.
    menu->name = gu_strdup(base_name(mnu_yyin_name));
    menu->label = text;
    // The key is the second character: "_F" gives 'F', and a lone "_" gives the terminator, 0.
    menu->mnemonic = mnemonic && mnemonic[0] ? mnemonic[1] : 0;
    // The count is raised before each parse, so the first file gets 1; sorting uses it to order
    // roots of equal name.
    menu->file_number = gutl::mnu_file_count();
  } else {
    menu->name = text;
  }
  free_text(mnemonic);
  // Must precede registration, which may free the menu, for instance as a duplicate.
  menu->hash = name_hash(menu->name);
  gutl_mnu_register_menu(menu);
}

gutl_menu_item *gutl_act_append_item(gutl_menu_item *list, gutl_menu_item *item) {
  if (!item) return list;
  return append(list, item);
}

// Takes over every argument, also on failure. Null means no label and is skipped by
// gutl_act_append_item; the pointer value 1 marks a bad range and must be tested for before the
// result is used as an item.
gutl_menu_item *gutl_act_create_item(char *label, char *bitmap, char *mnemonic,
                                     char *selection_type, gutl_menu_func *functions,
                                     int background) {
  if (!label) {
    free_text(bitmap);
    free_text(mnemonic);
    free_text(selection_type);
    gutl::free_functions(functions);
    return nullptr;
  }
  gutl_menu_item *item = new_record<gutl_menu_item>();
  item->label = label;
  item->mnemonic = mnemonic && mnemonic[0] ? mnemonic[1] : 0;
  free_text(mnemonic);
  item->selection_type = selection_type;
  item->lowest = 1;
  item->highest = 1;
  item->background = background ? 1 : 0;
  item->functions = functions;
  // The item already owns label, type and functions here, and its next is null, so free_items
  // releases just this item; bitmap is still separate.
  if (selection_type && parse_pre_selection(item, selection_type) != 0) {
    // The parser stops without freeing this rule's parts: they are all here.
    free_text(bitmap);
    gutl::free_items(item);
    return reinterpret_cast<gutl_menu_item *>(1);
  }
  if (bitmap) {
    split_bitmap(item, bitmap);
    gu_free(bitmap);
  }
  return item;
}

// Takes over both texts. Without a name the argument is freed and null returned, which
// gutl_add_func can append harmlessly.
gutl_menu_func *gutl_create_func(char *name, char *argument) {
  if (!name) {
    free_text(argument);
    return nullptr;
  }
  gutl_menu_func *f = new_record<gutl_menu_func>();
  f->name = name;
  f->argument = argument;
  return f;
}

gutl_menu_func *gutl_add_func(gutl_menu_func *list, gutl_menu_func *function) {
  return append(list, function);
}

}  // extern "C"
