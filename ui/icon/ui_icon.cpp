// The icon registry: built once per process from the bitmap directories of
// BITMAP_PATH and the icon-definition files of ICON_PATH. Every record and
// string lives in one storage area that is never freed piecemeal.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fileutl.h"
#include "hash.h"
#include "imsg.h"
#include "ui_icon_internal.h"
#include "pfm.h"
#include "stg.h"
#include "sysutl.h"
#include "tbs.h"

namespace {

// These macros are the input of msgtable_arrays.h and must stand before its include; the arrays
// named here are the ones _uiIcon_ui_msg_table points to.
#define MSGTABLE_FILE "ui_icon_msg.def"
#define MSGTABLE_TEXTS kIconTexts
#define MSGTABLE_NUMBERS kIconNumbers
#define MSGTABLE_COUNT UI_ICON_MSG_COUNT
#include "msgtable_arrays.h"


// Runs a cleanup when the scope ends, also when an unwind passes through.
template <typename F>
struct OnExit {
  // Held by value, but a lambda that captures by reference still needs its variables to outlive
  // this object, so declare the guard after them.
  F f;
  ~OnExit() { f(); }
};
template <typename F>
OnExit<F> on_exit(F f) {
  // Relies on the result being built directly in the caller's variable: a copy would have its own
  // destructor and run the cleanup twice.
  return OnExit<F>{f};
}

// Each handle is tested first, so this also works on a half-built registry and when called again.
// The tables go before the area because their cells point into it.
void drop_registry() {
  if (g_ui_icon.UiIconTypeHash) hash_delete_ht(&g_ui_icon.UiIconTypeHash);
  if (g_ui_icon.UiIconBitmapHash) hash_delete_ht(&g_ui_icon.UiIconBitmapHash);
  if (g_ui_icon.UiIconStg) stg_delete_area(&g_ui_icon.UiIconStg);
  g_ui_icon.UiIconTypeHash = g_ui_icon.UiIconBitmapHash = nullptr;
  g_ui_icon.UiIconStg = 0;
}

// Calls read(element) for each ":"-separated element of value; an empty
// last element is skipped, one too long for a path buffer is skipped.
template <typename F>
void for_each_element(const char *value, F read) {
  // "a::b" calls read with "a", "" and "b"; "a:" calls it with "a" alone, and an empty value makes
  // no call.
  for (const char *p = value;;) {
    const char *colon = std::strchr(p, ':');
    size_t n = colon ? size_t(colon - p) : std::strlen(p);
    if (!colon && n == 0) break;
    if (n < UI_ICON_PATH_MAX) {
      char element[UI_ICON_PATH_MAX];
      pfm_inhibit();
      std::memcpy(element, p, n);
      element[n] = '\0';
      pfm_enable();
      read(element);
    }
    if (!colon) break;
    p = colon + 1;
  }
}

// The login user's home directory with tail, then the UI configuration
// directory with config_tail.
template <typename F>
void for_each_default_place(const char *home_tail, const char *config_tail, F read) {
  // The home directory comes first, which gives it precedence: the registry keeps the first bitmap
  // of a size and the first definition of a type. Without a login name or home directory, only the
  // configuration directory is read.
  char home[UI_ICON_PATH_MAX];
  const char *login = sysutl_myloginname();
  if (login && sysutl_get_homedir(login, sizeof home, home)) {
    char place[UI_ICON_PATH_MAX];
    // snprintf returns the length it needed, so a place that would be cut short is skipped.
    if (std::snprintf(place, sizeof place, "%s%s", home, home_tail) < int(sizeof place)) read(place);
  }
  char config[TBS_PRODUCT_DIR_MAX];
  read(tbs_product_ui_config_dir(config, config_tail));
}

// "name.digits": the digits after the last "." (at most nine of them, so
// the size fits an int), else null.
const char *size_digits(const char *name) {
  // "mail.32" and "a.mail.32" both give "32"; "mail", "mail." and "mail.3x" give null.
  const char *dot = std::strrchr(name, '.');
  if (!dot || !dot[1]) return nullptr;
  size_t n = 0;
  for (const char *p = dot + 1; *p; p++, n++)
    if (!std::isdigit(static_cast<unsigned char>(*p))) return nullptr;
  return n <= 9 ? dot + 1 : nullptr;
}

// Keeps one list per bitmap name, ordered from the largest size down: files of sizes 16, 48 and 32
// end up as 48, 32, 16.
void register_bitmap_file(const char *directory, const char *file) {
  const char *digits = size_digits(file);
  if (!digits) return;
  // digits - 1 is the position of the dot, so "mail.32" gives a name of four characters.
  std::string name(file, size_t(digits - 1 - file));
  for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  char path[UI_ICON_PATH_MAX];
  if (std::snprintf(path, sizeof path, "%s/%s.%s", directory, name.c_str(), digits) >=
      int(sizeof path))
    return;
  // Sizes are compared as numbers, so "mail.032" and "mail.32" count as the same size.
  int size = std::atoi(digits);
  const char *key = nullptr;
  void **cell = nullptr;
  hash_str_enter(g_ui_icon.UiIconBitmapHash, name.c_str(), &key, &cell);
  if (!cell) return;
  UiIconBitmap *head = static_cast<UiIconBitmap *>(*cell);
  UiIconBitmap *prev = nullptr;
  UiIconBitmap *at = head;
  // Stops at the first entry that is not larger, which is either a duplicate of this size or the
  // one to insert before.
  while (at && at->size > size) {
    prev = at;
    at = at->next;
  }
  if (at && at->size == size) return;  // the first file of a size stays
  UiIconBitmap *entry = static_cast<UiIconBitmap *>(stg_alloc(g_ui_icon.UiIconStg, sizeof *entry));
  char *copy = stg_area_strdup(g_ui_icon.UiIconStg, path);
  // The list has not been touched yet, so a failed allocation leaves it as it was.
  if (!entry || !copy) return;
  *entry = UiIconBitmap{at, copy, size, UI_ICON_NOT_LOADED, 0, 0};
  // Without a predecessor the new entry is the largest, and the table cell must point to it as the
  // new head.
  if (prev)
    prev->next = entry;
  else
    *cell = entry;
}

// Calls take(name) for each entry of directory, then closes it (also when
// an unwind passes); a directory that cannot be opened has no entries.
template <typename F>
void for_each_entry(const char *directory, F take) {
  fileutl_dir_t *dir = fileutl_opendir(directory);
  if (!dir) return;
  auto close = on_exit([dir] {
    pfm_inhibit();
    fileutl_closedir(dir);
    pfm_enable();
  });
  // One buffer serves the whole loop, so take must copy a name it wants to keep after it returns.
  fileutl_dirent_t entry;
  fileutl_dirent_t *result = nullptr;
  while (fileutl_readdir_r(dir, 0, &entry, &result) == 0 && result) take(result->name);
}

// Temporary nodes, allocated one by one and freed after reading, unlike the records in the
// registry's area.
struct IconFileNode {
  IconFileNode *next;
  char name[sizeof(fileutl_dirent_t::name)];
};

}  // namespace

extern "C" {

const MessageTableRecord _uiIcon_ui_msg_table = {"ui_lib",          "ui/uiIcon", 111,
                                                 UI_ICON_MSG_COUNT, kIconTexts,  kIconNumbers};

UiIconRegistryState g_ui_icon = {0, nullptr, nullptr, 0, 0, 0};

int uiIconStorageArea(void) { return g_ui_icon.UiIconStg; }

// The record keeps the pointer to word without copying it, so the word must live as long as the
// registry.
UiIconAttr *uii_reg_attr(int kind, char *word) {
  if (!word) return nullptr;  // the scanner could not keep the word
  UiIconAttr *a = static_cast<UiIconAttr *>(stg_alloc(g_ui_icon.UiIconStg, sizeof *a));
  if (a) *a = UiIconAttr{nullptr, kind, word};
  return a;
}

// Appends at the end, so attributes keep the order in which they are added. Either argument may be
// null; the caller must go on with the returned head.
UiIconAttr *uii_reg_attr_list(UiIconAttr *list, UiIconAttr *record) {
  if (!list) return record;
  if (!record) return list;
  UiIconAttr *last = list;
  while (last->next) last = last->next;
  last->next = record;
  return list;
}

void uii_reg_type(char *name, UiIconAttr *list) {
  if (!name || !g_ui_icon.UiIconTypeHash) return;
  const char *key = nullptr;
  void **cell = nullptr;
  // A nonzero result means the name was already entered. If the allocation below fails, the cell
  // holds null and a lookup answers as for an unknown name.
  if (hash_str_enter(g_ui_icon.UiIconTypeHash, name, &key, &cell) || !cell)
    return;  // first definition wins
  UiIconType *t = static_cast<UiIconType *>(stg_alloc(g_ui_icon.UiIconStg, sizeof *t));
  if (t) *t = UiIconType{name, list};
  *cell = t;
}

int uiIconCreateRegistry(void) {
  // Making the registry again discards the old one, so records obtained earlier must no longer be
  // used.
  drop_registry();
  g_ui_icon.UiIconStg = stg_create_area(2048);
  if (g_ui_icon.UiIconStg) {
    g_ui_icon.UiIconTypeHash = hash_str_create(100, 4, 0);
    g_ui_icon.UiIconBitmapHash = hash_str_create(100, 4, 1);
  }
  // All three parts are needed; if one is missing, the others are dropped as well.
  if (g_ui_icon.UiIconStg && g_ui_icon.UiIconTypeHash && g_ui_icon.UiIconBitmapHash) return 0;
  drop_registry();
  return -1;
}

void uiIconResetForTests(void) {
  drop_registry();
  // Must be cleared along with the tables, or uiIconInitialize would report success without
  // building them again.
  g_ui_icon.UiIconInitialized = 0;
  g_ui_icon.g_init_use_internal_bitmaps = 0;
  g_ui_icon.g_use_internal_bitmaps = 0;
}

// Only searches: it does not build the registry, and returns null before it exists.
UiIconType *uiIconLookupType(const char *name) {
  const char *key = nullptr;
  void **cell = nullptr;
  if (!g_ui_icon.UiIconTypeHash || !name ||
      !hash_str_lookup(g_ui_icon.UiIconTypeHash, name, &key, &cell))
    return nullptr;
  return static_cast<UiIconType *>(*cell);
}

// Returns the head of the name's list, its largest size; smaller ones follow through next.
UiIconBitmap *uiIconLookupBitmap(const char *name) {
  const char *key = nullptr;
  void **cell = nullptr;
  if (!g_ui_icon.UiIconBitmapHash || !name ||
      !hash_str_lookup(g_ui_icon.UiIconBitmapHash, name, &key, &cell))
    return nullptr;
  return static_cast<UiIconBitmap *>(*cell);
}

void uiIconRegisterBitmapFiles(const char *directory) {
  for_each_entry(directory, [directory](const char *name) { register_bitmap_file(directory, name); });
}

// Collects the names in sorted order before parsing, so the result does not depend on directory
// order: if a.icon and b.icon define the same type, a.icon wins.
void uiIconReadIconFiles(const char *directory) {
  IconFileNode *list = nullptr;
  // Frees the nodes still listed when an unwind leaves the parser; after a normal run the list is
  // already empty.
  auto release = on_exit([&list] {
    while (list) {
      IconFileNode *next = list->next;
      stg_free(list);
      list = next;
    }
  });
  for_each_entry(directory, [&list](const char *name) {
    const char *dot = std::strrchr(name, '.');
    // Only the last suffix counts: "x.icon" is taken, "x.icon.bak" is not.
    if (!dot || std::strcmp(dot, ".icon") != 0) return;
    IconFileNode *node = static_cast<IconFileNode *>(stg_malloc(sizeof *node));
    if (!node) return;
    std::snprintf(node->name, sizeof node->name, "%s", name);
    IconFileNode **at = &list;
    while (*at && std::strcmp((*at)->name, node->name) < 0) at = &(*at)->next;
    node->next = *at;
    *at = node;
  });
  while (list) {
    char path[UI_ICON_PATH_MAX];
    if (std::snprintf(path, sizeof path, "%s/%s", directory, list->name) < int(sizeof path))
      uiIconReadIconFile(path);
    // The node stays on the list while its file is parsed, so an unwind there still finds it to
    // free.
    IconFileNode *next = list->next;
    stg_free(list);
    list = next;
  }
}

void uiIconReadIconFile(const char *path) {
  if (imsg_get_desired_verbosity() > 2 && imsg_should_trace("ui/uiIcon", 3))
    imsg_print_shared(IMSG_INFO, "ui/uiIcon", "uiIconReadIconFile( %s )\n", -1, path);
  fileutl_stat_t record;
  if (fileutl_stat(path, 1, &record) < 0) {
    imsg_print(IMSG_ERROR, &_uiIcon_ui_msg_table, UI_ICON_MSG_OPEN_FILE, path,
               imsg_strerror(errno));
    return;
  }
  // Anything but a regular file is passed over without a message, before fopen could block on a
  // named pipe.
  if (!S_ISREG(record.mode) || record.nlink == 0) return;
  FILE *file = std::fopen(path, "r");
  if (!file) {
    imsg_print(IMSG_ERROR, &_uiIcon_ui_msg_table, UI_ICON_MSG_OPEN_FILE, path,
               imsg_strerror(errno));
    return;
  }
  // Set up before parsing, so an unwind also closes the file and clears uii_yyin_name, which
  // points to the caller's path.
  auto close = on_exit([file] {
    pfm_inhibit();
    std::fclose(file);
    pfm_enable();
    uii_yyin_name = nullptr;
    uii_yyrestart(nullptr);  // nothing of this file stays buffered
  });
  uii_yyrestart(file);
  uii_yyin_name = path;
  // The scanner's state is global, so the count has to start again for each file.
  uii_yylineno = 1;
  uii_yyparse();
}

int uiIconInitialize(void) {
  if (g_ui_icon.UiIconInitialized) return 0;
  pfm_init();
  try {
    if (uiIconCreateRegistry() != 0) return -1;
    // A variable that is set but empty reads no directory at all; the default places serve only
    // when it is unset.
    if (const char *bitmap_path = std::getenv("BITMAP_PATH"))
      for_each_element(bitmap_path, uiIconRegisterBitmapFiles);
    else
      for_each_default_place("/.bitmaps", "/bitmaps", uiIconRegisterBitmapFiles);
    if (const char *icon_path = std::getenv("ICON_PATH"))
      for_each_element(icon_path, uiIconReadIconFiles);
    else
      for_each_default_place("/.icon", "/icon", uiIconReadIconFiles);
    // Set only after both paths were read, so a failed or unwound build is tried again on the next
    // call.
    g_ui_icon.UiIconInitialized = 1;
    return 0;
  } catch (const pfm_unwind &) {
    // Nothing half-built stays: the next lookup starts again.
    drop_registry();
    return -1;
  }
}

}  // extern "C"
