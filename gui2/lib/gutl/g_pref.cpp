// Preferences by class and item: the table read from the file on the first
// query, the changes that wait for the next write, and the debug dump.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "g_pref_internal.h"
#include "gutl_msg_table.h"
#include "gutl_test_hooks.h"
#include "imsg.h"

namespace {

// What this process knows of the file its table holds, one state at a
// time, changed only by the transitions below: whether a query reads the
// file, and whether a save's table stays.
class TableFile {
 public:
  enum class State {
    kUnread,  // nothing read yet (pref_parsed clear): a query reads
    kNone,    // read: there was no file (or no home)
    kRead,    // read: the table is the file's text as looked at
    kInFlux,  // read while a save wrote the file in place: a query reads again
    kSaved,   // this process's save left the text the table holds: a query
              // looks once whether the file still holds it
  };

  // Whether a query reads the file now. After this process's save, it
  // looks once: the file as the save left it (its status, or its text
  // where the status cannot tell) keeps the table, which is then read.
  bool query_reads() {
    switch (state_) {
      case State::kUnread:
      case State::kInFlux:
        return true;
      case State::kSaved:
        if (!gutl_pref::still_as_looked(&look_)) return true;
        state_ = State::kRead;
        return false;
      case State::kNone:
      case State::kRead:
        return false;
    }
    return true;
  }

  // A read went as `read` says, the file as `look`.
  void read(gutl_pref::ReadResult read, const gutl_pref::Look &look, bool in_flux) {
    if (read == gutl_pref::ReadResult::kFailed) return;
    look_ = look;
    state_ = read == gutl_pref::ReadResult::kNoFile ? State::kNone
             : in_flux                                ? State::kInFlux
                                                      : State::kRead;
  }

  // This process saved: where the save read the text the table holds and
  // wrote every change (`whole`), the table with its changes is what the
  // file holds now (true); else it goes, read again at the next query.
  bool saved(const gutl_pref::Look &read, const gutl_pref::Look &left, bool whole) {
    const bool kept = whole && (state_ == State::kRead || state_ == State::kSaved) &&
                      read.hash == look_.hash;
    look_ = left;
    state_ = kept ? State::kSaved : State::kUnread;
    return kept;
  }

 private:
  State state_ = State::kUnread;
  gutl_pref::Look look_;
};

struct PrefState {
  gutl_pref::ClassList pref_tab;
  TableFile file;                    // pref_parsed: not kUnread
  bool pref_need_update = false;
  bool bad_lines_reported = false;   // once per process, at its first read
  bool queried = false;              // the first query has been made
  bool debug_looked_up = false;      // DEBUG_PREFERENCE read once
  const char *debug_value = nullptr;
  bool debug_set = false;
};
PrefState g_pref;

// The dump goes to pref_dbg.out in the current directory, which may be
// shared: never through a link, only into a regular file, else to standard
// output.
FILE *open_dump() {
  int fd = open("pref_dbg.out", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                0644);
  if (fd < 0) return stdout;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return stdout;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE *f = fdopen(fd, "w");
  if (f == nullptr) {
    close(fd);
    return stdout;
  }
  return f;
}

void debug_dump() {
  if (!g_pref.debug_looked_up) {
    g_pref.debug_looked_up = true;
    g_pref.debug_value = getenv("DEBUG_PREFERENCE");
    g_pref.debug_set = g_pref.debug_value != nullptr;
  }
  if (!g_pref.debug_set) return;
  FILE *f = open_dump();
  for (pref_class *c = g_pref.pref_tab.head(); c != nullptr; c = c->next)
    for (pref_item *i = c->items; i != nullptr; i = i->next)
      fprintf(f, "%s.%s: %d\n", c->name, i->name, i->value);
  if (f != stdout) fclose(f);
  else fflush(stdout);
}

// The table's records are the library's own (no call hands them out), so a
// table replaced by a read or a save goes: a tool saving often does not
// keep a table for every save.
void replace_table(gutl_pref::ClassList *list) {
  pref_class *old = g_pref.pref_tab.head();
  g_pref.pref_tab = std::move(*list);
  gutl_pref::free_list(old);
}

// Reads the file into the table, with the changes made before laid over
// what it holds (an item the file has takes the pending value, a new class
// or item is appended), so that a change made before the first query
// stands. A read that fails leaves the table as it was, to be read again
// by the next query; a failure is reported when it is not the one last
// reported.
void read_table() {
  gutl_pref::ClassList file;
  gutl_pref::Look look;
  bool in_flux = false;
  gutl_pref::ReadResult read =
      gutl_pref::read_file(&file, false, !g_pref.bad_lines_reported, &look, &in_flux);
  g_pref.file.read(read, look, in_flux);
  if (read == gutl_pref::ReadResult::kFailed) {
    gutl_pref::free_list(file.head());
    return;
  }
  g_pref.bad_lines_reported |= read == gutl_pref::ReadResult::kRead;
  for (const auto &[c, i] : g_pref.pref_tab.changed()) {
    pref_class *fc = file.find_or_add_class(c->name);
    if (file.find_item(fc, i->name) == nullptr) file.add_item(fc, i->name, i->value);
    file.set_pending(fc, i->name, i->pending);
  }
  replace_table(&file);
}

// The changes in the table's order, so that new items of a class go
// together and new classes follow in the order they were made.
std::vector<gutl_pref::Change> unsaved_changes(
    const std::vector<std::pair<pref_class *, pref_item *>> &changed) {
  std::vector<gutl_pref::Change> changes;
  changes.reserve(changed.size());
  for (const auto &[c, i] : changed) changes.push_back({c->name, i->name, 0, i->pending});
  return changes;
}

pref_class *make_class(const char *name) {
  pref_class *c = static_cast<pref_class *>(gu_malloc(sizeof(pref_class)));
  c->next = nullptr;
  c->name = gu_strdup(name);
  c->items = nullptr;
  return c;
}

pref_item *make_item(const char *name, int value) {
  pref_item *i = static_cast<pref_item *>(gu_malloc(sizeof(pref_item)));
  i->next = nullptr;
  i->name = gu_strdup(name);
  i->value = value;
  i->pending = value;
  return i;
}

// No name names nothing (a null text makes no key).
template <typename Map>
typename Map::mapped_type find_in(const Map &map, const char *name) {
  if (name == nullptr) return nullptr;
  auto at = map.find(name);
  return at == map.end() ? nullptr : at->second;
}

}  // namespace

namespace gutl_pref {

void parse_text(const std::string &text, ClassList *list, bool report) {
  int number = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = line_end(text, at);
    ++number;
    char line[kLineMax + 2];
    char *class_name, *item_name;
    int value;
    bool parsed = parse_text_line(text, at, end, line, &class_name, &item_name, &value);
    at = end;
    if (parsed)
      list->add_item(list->find_or_add_class(class_name), item_name, value);
    else if (report)
      imsg_print(IMSG_ERROR, &_gutl_gutl_msg_table, GUTL_MSG_PREF_PARSE, number, line);
  }
}

void free_list(pref_class *list) {
  while (list != nullptr) {
    pref_class *next_class = list->next;
    for (pref_item *i = list->items; i != nullptr;) {
      pref_item *next = i->next;
      gu_free(i->name);
      gu_free(i);
      i = next;
    }
    gu_free(list->name);
    gu_free(list);
    list = next_class;
  }
}

pref_class *ClassList::find_class(const char *name) const { return find_in(classes_, name); }

pref_class *ClassList::add_class(const char *name) {
  pref_class *c = make_class(name);
  (tail_ != nullptr ? tail_->next : head_) = c;
  tail_ = c;
  classes_.emplace(c->name, c);
  size_t order = items_.size();
  items_[c].order = order;
  return c;
}

pref_class *ClassList::find_or_add_class(const char *name) {
  pref_class *c = find_class(name);
  return c != nullptr ? c : add_class(name);
}

pref_item *ClassList::find_item(pref_class *class_rec, const char *name) const {
  if (class_rec == nullptr) return nullptr;
  if (name == nullptr) return nullptr;
  auto at = items_.find(class_rec);
  if (at == items_.end()) return nullptr;
  auto item = at->second.by_name.find(name);
  return item == at->second.by_name.end() ? nullptr : item->second.item;
}

pref_item *ClassList::add_item(pref_class *class_rec, const char *name, int value) {
  pref_item *i = make_item(name, value);
  Items &items = items_[class_rec];
  (items.tail != nullptr ? items.tail->next : class_rec->items) = i;
  items.tail = i;
  items.by_name.emplace(i->name, Item{i, items.count++});  // a repeated name keeps its first
  return i;
}

void ClassList::set_pending(pref_class *class_rec, const char *name, int value) {
  Items &items = items_[class_rec];
  auto at = items.by_name.find(name);
  if (at == items.by_name.end()) {
    pref_item *i = make_item(name, value);
    (items.tail != nullptr ? items.tail->next : class_rec->items) = i;
    items.tail = i;
    at = items.by_name.emplace(i->name, Item{i, items.count++}).first;
  }
  Item &item = at->second;
  item.item->pending = value;
  if (item.changed) return;
  item.changed = true;
  Changed changed = {items.order, item.order, class_rec, &item};
  changed_in_order_ = changed_in_order_ && (changed_.empty() || before(changed_.back(), changed));
  changed_.push_back(changed);
}

std::vector<std::pair<pref_class *, pref_item *>> ClassList::changed() const {
  std::vector<Changed> order = changed_;
  if (!changed_in_order_) std::sort(order.begin(), order.end(), before);
  std::vector<std::pair<pref_class *, pref_item *>> changed;
  changed.reserve(order.size());
  for (const Changed &c : order) changed.emplace_back(c.class_rec, c.item->item);
  return changed;
}

void ClassList::forget_changed() {
  for (Changed &c : changed_) c.item->changed = false;
  changed_.clear();
  changed_in_order_ = true;
}

}  // namespace gutl_pref

extern "C" {

pref_class *pref_new_class(pref_class **list, const char *name) {
  if (list == nullptr || name == nullptr) return nullptr;
  pref_class **end = list;
  while (*end != nullptr) end = &(*end)->next;
  *end = make_class(name);
  return *end;
}

pref_item *pref_new_item(pref_class *class_rec, const char *name, int value) {
  if (class_rec == nullptr || name == nullptr) return nullptr;
  pref_item **end = &class_rec->items;
  while (*end != nullptr) end = &(*end)->next;
  *end = make_item(name, value);
  return *end;
}

pref_class *pref_locate_class(pref_class *list, const char *name) {
  if (name == nullptr) return nullptr;
  for (pref_class *c = list; c != nullptr; c = c->next)
    if (strcmp(c->name, name) == 0) return c;
  return nullptr;
}

pref_item *pref_locate_item(pref_class *class_rec, const char *name) {
  if (class_rec == nullptr || name == nullptr) return nullptr;
  for (pref_item *i = class_rec->items; i != nullptr; i = i->next)
    if (strcmp(i->name, name) == 0) return i;
  return nullptr;
}

int gutl_pref_get(const char *class_name, const char *item_name) {
  if (g_pref.file.query_reads()) read_table();
  // The dump shows the table as the first query finds it, also when a write
  // read the file before.
  if (!g_pref.queried) {
    g_pref.queried = true;
    debug_dump();
  }
  const gutl_pref::ClassList &tab = g_pref.pref_tab;
  pref_item *i = tab.find_item(tab.find_class(class_name), item_name);
  return i != nullptr ? i->value : -1;
}

int gutl_pref_set(const char *class_name, const char *item_name, int value) {
  // Nothing to set, or names the file cannot hold (the next read would drop
  // the change): answered as not done, so a caller that looks can tell.
  if (class_name == nullptr || item_name == nullptr ||
      !gutl_pref::names_held(class_name, item_name))
    return 0;
  g_pref.pref_tab.set_pending(g_pref.pref_tab.find_or_add_class(class_name), item_name, value);
  g_pref.pref_need_update = true;
  return 1;
}

int gutl_pref_write(void) {
  if (g_pref.pref_tab.empty() || !g_pref.pref_need_update) return 0;
  // Only the changes are written, over what the file holds now: another
  // tool's save since this one read, and every line this one could not
  // read or parse, stay. Nothing changed since the last save: nothing to do.
  if (!g_pref.pref_tab.any_changed()) return 0;
  std::vector<std::pair<pref_class *, pref_item *>> changed = g_pref.pref_tab.changed();
  std::string written;
  std::vector<size_t> refused;
  gutl_pref::Look read, left;
  switch (gutl_pref::save_file(unsaved_changes(changed), &written, &refused, &read, &left)) {
    case gutl_pref::SaveResult::kSaved: {
      // Where the save read the text the table holds and wrote every
      // change, the table with its changes is what the file holds now:
      // kept. Else it becomes what the file holds, other tools' saves too,
      // read at the next query; a change refused for want of room goes
      // with the rest.
      if (g_pref.file.saved(read, left, refused.empty())) {
        for (const auto &[c, i] : changed) i->value = i->pending;
        g_pref.pref_tab.forget_changed();
        return 0;
      }
      gutl_pref::ClassList none;
      replace_table(&none);
      return refused.empty() ? 0 : 1;
    }
    case gutl_pref::SaveResult::kNoHome:
      for (const auto &[c, i] : changed) i->value = i->pending;
      g_pref.pref_tab.forget_changed();
      return 0;
    case gutl_pref::SaveResult::kRefused:
      break;
  }
  // Kept for the next save.
  return 1;
}

void gutl_test_pref_free(pref_class *list) { gutl_pref::free_list(list); }

void gutl_test_pref_reset(void) {
  gutl_test_pref_free(g_pref.pref_tab.head());
  g_pref = PrefState();
  gutl_pref::forget_reported();
}

}  // extern "C"
