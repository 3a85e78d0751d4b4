// Menu and scope registry: finds the menu-definition files along GRP_PATH,
// parses each once, keeps one root menu per file with the file's menus
// behind it, links scope classes to root menus, resolves "f.alias" items,
// and prints a dump of it all. A load that could not read something (a
// lookup for the path, a listing, a file) is made again by the first call
// that finds it readable.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fileutl.h"
#include "gutl_internal.h"
#include "gutl_test_hooks.h"
#include "gutl_user.h"
#include "imsg.h"
#include "tbs.h"

namespace {

// What a load could not read: looked at again (quietly) by the next call,
// which loads again once any of it reads, so that no failure is kept as an
// answer for the rest of the process.
struct Unread {
  bool search_path = false;        // a lookup for the path failed: not exported
  int listing = -1;                // the path element whose listing failed
  std::vector<std::string> files;  // menu files listed but not read
  std::string search;              // the path the load used
  bool any() const { return search_path || listing >= 0 || !files.empty(); }
};

// Everything the registry keeps for the process. The lists keep their
// order; beside them, indexes by name and tail pointers, so that loading is
// linear in the number of menus, classes and files.
struct MnuState {
  gutl_class_cell *class_list = nullptr;
  gutl_class_cell *class_tail = nullptr;
  std::unordered_map<std::string, gutl_class_cell *> classes;  // by class name
  gutl_menu_def *curr_menu_set = nullptr;  // the current file's chain
  gutl_menu_def *curr_tail = nullptr;      // its last menu
  std::unordered_set<std::string> curr_names;  // the names in the chain
  gutl_scope_def *curr_scope = nullptr;    // the current file's scopes, newest first
  gutl_menu_def *all_menu_defs = nullptr;
  gutl_menu_def *roots_tail = nullptr;
  std::unordered_set<std::string> root_names;  // the names of the kept root menus
  bool menus_fetched = false;
  Unread unread;                           // of the last load
  int file_count = 0;
  int debug_grp = -1;                      // -1 until TARSEL_DBG_GRP is read
  // What earlier loads handed out: kept, as callers may still hold it and
  // records live as long as the process.
  std::vector<gutl_menu_def *> retired_roots;
  std::vector<gutl_class_cell *> retired_classes;
} state;

std::string name_of(const gutl_menu_def *menu) { return menu->name ? menu->name : ""; }

void start_file_chain() {
  state.curr_menu_set = nullptr;
  state.curr_tail = nullptr;
  state.curr_names.clear();
}

// Whether ~/.grp (grp, in the folder home) may lead the search path. In a
// home other accounts may add names to (HOME=/tmp) only when it is there
// and the user's own or the home owner's: another account's folder or link
// would put its commands into the user's menus, and one not there yet
// could be put there by anybody while the path, exported to every child,
// names it. *foreign when it is left out as another account's.
bool own_menus(const std::string &home, const std::string &grp, bool *foreign) {
  *foreign = false;
  struct stat dir, st;
  if (stat(home.c_str(), &dir) != 0 || (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  if (lstat(grp.c_str(), &st) != 0) return false;
  *foreign = st.st_uid != geteuid() && st.st_uid != dir.st_uid;
  return !*foreign;
}

// The search path when GRP_PATH is not set: home/.grp (the effective user's
// when the process runs as another user than the login one), then the locale's
// menu directory when it exists, else the plain one. *failed when a lookup
// failed (the user database, the locale's folder) rather than answered: the
// path then lacks what it could not find, and is for this load only. With
// report, failures are reported.
std::string default_search_path(bool *failed, bool report) {
  std::string path;
  int error = 0;
  *failed = false;
  if (gutl_user::home_dir(&path, &error)) {
    if (path.empty() || path.back() != '/') path += '/';
    std::string grp = path + ".grp";
    bool foreign = false;
    if (own_menus(path, grp, &foreign)) {
      path = grp + ":";
    } else {
      if (foreign && report)
        imsg_print(IMSG_WARNING, &_gutl_gutl_msg_table, GUTL_MSG_MENUS_LEFT_OUT, grp.c_str(),
                   "put there by another account");
      path.clear();
    }
  } else if (error != 0) {
    *failed = true;
    if (report) imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_HOME_LOOKUP, imsg_strerror(error));
    path.clear();
  }
  char config[TBS_PRODUCT_DIR_MAX];
  tbs_product_ui_config_dir(config, nullptr);
  std::string dir = config;
  if (dir.empty() || dir.back() != '/') dir += '/';
  const char *locale = std::getenv("LC_ALL");
  if (!locale) locale = std::getenv("LC_CTYPE");
  if (!locale) locale = std::getenv("LANG");
  if (locale) {
    std::string nls = dir + "nls/grp." + locale;
    fileutl_stat_t st;
    if (fileutl_stat(nls.c_str(), 1, &st) >= 0) {
      if (S_ISDIR(st.mode)) return path + nls;
    } else if (errno != ENOENT) {
      int error = errno;
      // No such folder can be there (a file on its way) is an answer; any
      // other failure is not.
      if (error != ENOTDIR) *failed = true;
      if (report)
        imsg_print(IMSG_WARNING, &_gutl_gutl_msg_table, GUTL_MSG_STAT_LOCALE, nls.c_str(),
                   imsg_strerror(error));
    }
  }
  return path + dir + "grp";
}

// The search path into *search: GRP_PATH, or the default path, which is put
// into the environment (for every child) unless a lookup failed for it.
// False when it cannot be put there.
bool find_search_path(std::string *search, bool *failed) {
  *failed = false;
  if (const char *set = std::getenv("GRP_PATH")) {
    *search = set;
    return true;
  }
  *search = default_search_path(failed, true);
  if (gutl::trace_on("mnu", 2))
    imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_GRP_PATH, search->c_str());
  if (*failed) return true;
  std::string entry = "GRP_PATH=" + *search;
  char *kept = ::strdup(entry.c_str());  // the environment keeps it
  if (!kept || ::putenv(kept) != 0) {
    std::free(kept);
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_OUT_OF_MEMORY);
    return false;
  }
  return true;
}

// Keeps the file's root menu, or drops the file's definitions.
void keep_file_menus() {
  gutl_menu_def *head = state.curr_menu_set;
  gutl_scope_def *scopes = state.curr_scope;
  start_file_chain();
  state.curr_scope = nullptr;
  if (!head) {
    gutl::free_scopes(scopes);
    return;
  }
  if (!head->root) {
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_NO_ROOT_MENU, gutl::path_name());
    gutl::free_scopes(scopes);
    for (gutl_menu_def *m = head; m;) {
      gutl_menu_def *next = m->next;
      gutl::free_menu(m);
      m = next;
    }
    return;
  }
  head->scopes = scopes;
  if (!state.root_names.insert(name_of(head)).second) {
    if (gutl_debug_grp() || gutl::trace_on("mnu", 2))
      imsg_print(IMSG_WARNING, &_gutl_gutl_msg_table, GUTL_MSG_ROOT_SHADOWED, head->name,
                 gutl::path_name());
    // Nothing refers to a shadowed file's menus: they go.
    for (gutl_menu_def *m = head; m;) {
      gutl_menu_def *next = m->next;
      gutl::free_menu(m);
      m = next;
    }
    return;
  }
  if (state.roots_tail)
    state.roots_tail->next_root = head;
  else
    state.all_menu_defs = head;
  state.roots_tail = head;
  if (gutl::trace_on("mnu", 2))
    imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_ADDING_ROOT, head->name);
}

// One file's text: the per-file reset, the parse, and the root menu kept.
void parse_text(const char *text, const char *path) {
  start_file_chain();
  state.curr_scope = nullptr;
  mnu_yy_ifdef_depth = 0;
  mnu_yy_skip_tokens = 0;
  ++state.file_count;
  mnu_yylineno = 1;
  mnu_yyin_name = path;
  g_mnulex_buffer = const_cast<char *>(text);
  g_mnulex_buffer_pos = 0;
  gutl_lexer_init();
  mnu_yyparse();
  keep_file_menus();
  g_mnulex_buffer = nullptr;
  g_mnulex_buffer_pos = 0;
}

bool located(const char *text) { return text && text != reinterpret_cast<const char *>(-1); }

void parse_file(const char *path) {
  gutl::FunctionTrace trace("mnu", "mnu_parse_file");
  if (gutl::trace_on("mnu", 2))
    imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_PARSING_FILE, path);
  errno = 0;
  char *text = fileutl_locate_pname(path, 0, 0, nullptr, nullptr);
  if (!located(text)) {
    int error = errno;
    imsg_print(IMSG_WARNING, &_gutl_gutl_msg_table, GUTL_MSG_OPEN_FILE, path,
               imsg_strerror(error));
    state.unread.files.push_back(path);
    return;
  }
  parse_text(text, path);
  fileutl_unlocate(text);
  mnu_yyin_name = nullptr;
}

void sort_root_menus() {
  std::vector<gutl_menu_def *> roots;
  for (gutl_menu_def *r = state.all_menu_defs; r; r = r->next_root) roots.push_back(r);
  std::stable_sort(roots.begin(), roots.end(), [](const gutl_menu_def *a, const gutl_menu_def *b) {
    int c = std::strcmp(a->name, b->name);
    return c != 0 ? c < 0 : a->file_number < b->file_number;
  });
  state.all_menu_defs = nullptr;
  state.roots_tail = roots.empty() ? nullptr : roots.back();
  for (size_t i = roots.size(); i-- > 0;) {
    roots[i]->next_root = state.all_menu_defs;
    state.all_menu_defs = roots[i];
  }
}

gutl_class_cell *find_class(const char *name) {
  if (!name) return nullptr;
  auto at = state.classes.find(name);
  return at == state.classes.end() ? nullptr : at->second;
}

void link_classes() {
  // The last further node of each cell, where the next one goes.
  std::unordered_map<gutl_class_cell *, gutl_class_node **> further_tail;
  for (gutl_menu_def *r = state.all_menu_defs; r; r = r->next_root) {
    for (gutl_scope_def *s = r->scopes; s; s = s->next) {
      for (gutl_name_cell *n = s->classes; n; n = n->next) {
        gutl_class_cell *cell = find_class(n->text);
        if (!cell) continue;
        if (!cell->first_root) {
          cell->first_root = r;
          continue;
        }
        auto *node = static_cast<gutl_class_node *>(gu_malloc(sizeof(gutl_class_node)));
        node->next = nullptr;
        node->reserved = nullptr;
        node->class_name = cell->class_name;
        node->root_menu = r;
        gutl_class_node **&tail = further_tail[cell];
        if (!tail) {
          tail = &cell->further;
          while (*tail) tail = &(*tail)->next;
        }
        *tail = node;
        tail = &node->next;
      }
    }
  }
}

gutl_menu_func *copy_functions(const gutl_menu_func *list) {
  gutl_menu_func *head = nullptr, **tail = &head;
  for (; list; list = list->next) {
    auto *f = static_cast<gutl_menu_func *>(gu_malloc(sizeof(gutl_menu_func)));
    f->next = nullptr;
    f->name = list->name ? gu_strdup(list->name) : nullptr;
    f->argument = list->argument ? gu_strdup(list->argument) : nullptr;
    f->reserved = nullptr;
    *tail = f;
    tail = &f->next;
  }
  return head;
}

// Where alias targets are looked up: the first root menu of each name, the
// first menu of each name in a root's chain and the first item of each label
// in a menu, each index made on first use.
class AliasIndex {
 public:
  AliasIndex() {
    for (gutl_menu_def *r = state.all_menu_defs; r; r = r->next_root)
      roots_.emplace(name_of(r), r);
  }
  const gutl_menu_def *root(const std::string &name) const {
    auto at = roots_.find(name);
    return at == roots_.end() ? nullptr : at->second;
  }
  const gutl_menu_def *menu(const gutl_menu_def *root, const std::string &name) {
    auto made = menus_.emplace(root, std::unordered_map<std::string, const gutl_menu_def *>());
    if (made.second)
      for (const gutl_menu_def *m = root; m; m = m->next) made.first->second.emplace(name_of(m), m);
    auto at = made.first->second.find(name);
    return at == made.first->second.end() ? nullptr : at->second;
  }
  const gutl_menu_item *item(const gutl_menu_def *menu, const char *label) {
    auto made = items_.emplace(menu, std::unordered_map<std::string, const gutl_menu_item *>());
    if (made.second)
      for (const gutl_menu_item *i = menu->items; i; i = i->next)
        if (i->label) made.first->second.emplace(i->label, i);
    auto at = made.first->second.find(label);
    return at == made.first->second.end() ? nullptr : at->second;
  }

 private:
  std::unordered_map<std::string, const gutl_menu_def *> roots_;
  std::unordered_map<const gutl_menu_def *, std::unordered_map<std::string, const gutl_menu_def *>>
      menus_;
  std::unordered_map<const gutl_menu_def *, std::unordered_map<std::string, const gutl_menu_item *>>
      items_;
};

// "root name/menu name or root/label": split at the first two '/', so the
// label may hold further ones.
const gutl_menu_item *find_alias_target(AliasIndex &index, const char *argument) {
  if (!argument) return nullptr;
  const char *first = std::strchr(argument, '/');
  if (!first) return nullptr;
  const char *second = std::strchr(first + 1, '/');
  if (!second) return nullptr;
  std::string root_name(argument, first);
  std::string menu_name(first + 1, second);
  const char *label = second + 1;
  const gutl_menu_def *root = index.root(root_name);
  if (!root) return nullptr;
  const gutl_menu_def *menu = menu_name == "root" ? root : index.menu(root, menu_name);
  if (!menu) return nullptr;
  return index.item(menu, label);
}

void resolve_items() {
  AliasIndex index;
  for (gutl_menu_def *r = state.all_menu_defs; r; r = r->next_root) {
    for (gutl_menu_def *m = r; m; m = m->next) {
      for (gutl_menu_item *item = m->items; item; item = item->next) {
        item->root_menu = r;
        gutl_menu_func *f = item->functions;
        if (!f || !f->name || std::strcmp(f->name, "f.alias") != 0) continue;
        const gutl_menu_item *target = find_alias_target(index, f->argument);
        if (!target) {
          imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_UNKNOWN_ITEM,
                     f->argument ? f->argument : "<null>", r->name ? r->name : "<null>");
          continue;
        }
        if (target == item) continue;
        // Copies, so that every item owns what it holds.
        char *selection = target->selection_type ? gu_strdup(target->selection_type) : nullptr;
        gutl_menu_func *functions = copy_functions(target->functions);
        if (item->selection_type) gu_free(item->selection_type);
        gutl::free_functions(item->functions);
        item->selection_type = selection;
        item->lowest = target->lowest;
        item->highest = target->highest;
        item->background = target->background;
        item->functions = functions;
      }
    }
  }
}

void read_files(const std::string &search) {
  gutl::FunctionTrace trace("mnu", "mnu_read_files");
  state.file_count = 0;
  int start = 0;
  for (;;) {
    char **names = nullptr;
    int last = start;
    int rc = fileutl_resolve_pattern_index(search.c_str(), "*.grp", start, -8, 1, 1, &names,
                                           &last);
    if (rc == 2) break;
    if (rc != 0) {
      // What was read so far is handed out, unsorted and unlinked, until a
      // call finds the listing working.
      int error = errno;
      imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_RESOLVE_NAMES,
                 imsg_strerror(error));
      state.unread.listing = start;
      gutl_lexer_cleanup();
      return;
    }
    for (char **p = names; p && *p; ++p) parse_file(*p);
    fileutl_resolve_pattern_free(names);
    start = last + 1;
  }
  gutl_lexer_cleanup();
  sort_root_menus();
  link_classes();
  resolve_items();
}

// Whether anything the last load could not read reads now; quiet, and
// cheap while it still fails (a lookup, a listing, an open).
bool unread_reads_now() {
  const Unread &u = state.unread;
  if (u.search_path) {
    bool failed = true;
    if (std::getenv("GRP_PATH") || (default_search_path(&failed, false), !failed)) return true;
  }
  if (u.listing >= 0) {
    char **names = nullptr;
    int last = u.listing;
    int rc = fileutl_resolve_pattern_index(u.search.c_str(), "*.grp", u.listing, -8, 1, 1, &names,
                                           &last);
    if (rc == 0) fileutl_resolve_pattern_free(names);
    if (rc == 0 || rc == 2) return true;
  }
  for (const std::string &path : u.files) {
    char *text = fileutl_locate_pname(path.c_str(), 0, 0, nullptr, nullptr);
    if (located(text)) {
      fileutl_unlocate(text);
      return true;
    }
  }
  return false;
}

// Sets aside what the last load made, for a load anew.
void retire_loaded() {
  if (state.all_menu_defs) state.retired_roots.push_back(state.all_menu_defs);
  if (state.class_list) state.retired_classes.push_back(state.class_list);
  state.all_menu_defs = state.roots_tail = nullptr;
  state.root_names.clear();
  state.class_list = state.class_tail = nullptr;
  state.classes.clear();
}

// Loads on the first call; on a later one again only when the last load
// could not read something that reads now.
void load_once() {
  if (state.menus_fetched) {
    if (!state.unread.any() || !unread_reads_now()) return;
    retire_loaded();
  }
  state.unread = Unread();
  std::string search;
  bool failed = false;
  // A path that cannot be put into the environment loads nothing: the next
  // call tries again.
  if (!find_search_path(&search, &failed)) return;
  state.menus_fetched = true;
  state.unread.search_path = failed;
  state.unread.search = search;
  read_files(search);
}

}  // namespace

namespace gutl {

int mnu_file_count() { return state.file_count; }

}  // namespace gutl

extern "C" {

int gutl_debug_grp(void) {
  if (state.debug_grp < 0) {
    const char *value = std::getenv("TARSEL_DBG_GRP");
    state.debug_grp = 0;
    if (value && *value) {
      errno = 0;
      long n = std::strtol(value, nullptr, 10);
      state.debug_grp = (n != 0 || errno == ERANGE) ? 1 : 0;
    }
  }
  return state.debug_grp;
}

void gutl_mnu_register_menu(gutl_menu_def *menu) {
  gutl::FunctionTrace trace("mnu", "gutl_mnu_register_menu");
  if (!menu) return;
  // The registry owns what it is handed: a menu without a name is dropped
  // as a duplicate is.
  if (!menu->name) {
    gutl::free_menu(menu);
    return;
  }
  if (gutl::trace_on("mnu", 2))
    imsg_print(IMSG_TRACE, &_gutl_gutl_msg_table, GUTL_MSG_REGISTERING,
               menu->root ? "RootMenu" : "Menu", menu->name);
  menu->next = nullptr;
  if (!state.curr_menu_set) {
    state.curr_menu_set = state.curr_tail = menu;
    state.curr_names.insert(name_of(menu));
    return;
  }
  if (state.curr_names.count(name_of(menu))) {
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_DUPLICATE_MENU, menu->name,
               mnu_yylineno, gutl::path_name());
    gutl::free_menu(menu);
    return;
  }
  if (!menu->root) {
    state.curr_tail->next = menu;
    state.curr_tail = menu;
    state.curr_names.insert(name_of(menu));
  } else if (!state.curr_menu_set->root) {
    menu->next = state.curr_menu_set;
    state.curr_menu_set = menu;
    state.curr_names.insert(name_of(menu));
  } else {
    imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_MULTIPLE_ROOTS, mnu_yylineno,
               gutl::path_name(), menu->name);
    gutl::free_menu(menu);
  }
}

void gutl_mnu_register_scope(gutl_scope_def *scope) {
  gutl::FunctionTrace trace("mnu", "gutl_mnu_register_scope");
  if (!scope) return;
  scope->next = state.curr_scope;
  state.curr_scope = scope;
  for (gutl_name_cell *n = scope->classes; n; n = n->next) {
    if (!n->text || find_class(n->text)) continue;
    auto *cell = static_cast<gutl_class_cell *>(gu_malloc(sizeof(gutl_class_cell)));
    cell->further = nullptr;
    cell->next = nullptr;
    cell->class_name = gu_strdup(n->text);
    cell->first_root = nullptr;
    if (state.class_tail)
      state.class_tail->next = cell;
    else
      state.class_list = cell;
    state.class_tail = cell;
    state.classes.emplace(cell->class_name, cell);
  }
}

gutl_menu_def *gutl_mnu_get_menu_defs(void) {
  load_once();
  return state.all_menu_defs;
}

gutl_class_cell *gutl_mnu_get_class_menus(const char *class_name, const char *fallback) {
  load_once();
  gutl_class_cell *cell = class_name ? find_class(class_name) : nullptr;
  if (!cell && fallback) cell = find_class(fallback);
  return cell;
}

void gutl_mnu_print_menu_defs(void) {
  imsg_print(IMSG_INFO, &_gutl_gutl_msg_table, GUTL_MSG_DUMP_HEADER);
  gutl_menu_def *roots = gutl_mnu_get_menu_defs();
  if (!roots) {
    imsg_print(IMSG_INFO, &_gutl_gutl_msg_table, GUTL_MSG_DUMP_NO_MENUS);
    return;
  }
  for (gutl_menu_def *r = roots; r; r = r->next_root) {
    for (gutl_menu_def *m = r; m; m = m->next) {
      imsg_print(IMSG_INFO, &_gutl_gutl_msg_table, GUTL_MSG_DUMP_MENU,
                 m->root ? "\nRootMenu" : "  Menu", m->name);
      for (gutl_menu_item *item = m->items; item; item = item->next) {
        imsg_print(IMSG_INFO, &_gutl_gutl_msg_table, GUTL_MSG_DUMP_ITEM,
                   item->label ? item->label : "", item->mnemonic ? item->mnemonic : ' ',
                   item->selection_type ? item->selection_type : "<no_type>",
                   item->background ? "&" : "");
        for (gutl_menu_func *f = item->functions; f; f = f->next)
          imsg_print(IMSG_INFO, &_gutl_gutl_msg_table, GUTL_MSG_DUMP_FUNCTION,
                     f->name ? f->name : "", f->argument ? f->argument : "");
      }
    }
  }
  imsg_print(IMSG_INFO, "\n", -1);
}

void gutl_test_mnu_reset(void) {
  state.retired_roots.push_back(state.all_menu_defs);
  for (gutl_menu_def *roots : state.retired_roots) {
    for (gutl_menu_def *r = roots; r;) {
      gutl_menu_def *next_root = r->next_root;
      for (gutl_menu_def *m = r; m;) {
        gutl_menu_def *next = m->next;
        gutl::free_menu(m);
        m = next;
      }
      r = next_root;
    }
  }
  for (gutl_menu_def *m = state.curr_menu_set; m;) {
    gutl_menu_def *next = m->next;
    gutl::free_menu(m);
    m = next;
  }
  gutl::free_scopes(state.curr_scope);
  state.retired_classes.push_back(state.class_list);
  for (gutl_class_cell *cells : state.retired_classes) {
    for (gutl_class_cell *c = cells; c;) {
      gutl_class_cell *next = c->next;
      for (gutl_class_node *n = c->further; n;) {
        gutl_class_node *nn = n->next;
        gu_free(n);
        n = nn;
      }
      gu_free(c->class_name);
      gu_free(c);
      c = next;
    }
  }
  gutl_lexer_cleanup();
  state = MnuState();
}

void gutl_test_mnu_parse_text(const char *text, const char *path) {
  if (!text || !path) return;
  parse_text(text, path);
  mnu_yyin_name = nullptr;
}

gutl_menu_def *gutl_test_mnu_kept(void) { return state.all_menu_defs; }

gutl_class_cell *gutl_test_mnu_classes(void) { return state.class_list; }

}  // extern "C"
