// Preferences internals shared by the units of libvelogutl.
#pragma once

#include <string_view>
#include <unordered_map>

#include "gutl.h"

namespace gutl_pref {

// Parses one line as read from the preferences file, in place: the class
// name ends at the first '.', the item name at the first ':' after it, and
// the value follows after white space. True with the two names (pointers
// into line) and the value; false for a bad line, which is then cut at its
// '.' when it has one (the text the parse-error message shows).
bool parse_line(char *line, char **class_name, char **item_name, int *value);

// A list of classes, with the classes by name, each class's items by name
// and each list's last record beside it, so that finding or appending a
// class or an item walks nothing however long the lists grow. A name finds
// the first record of that name, as a walk from the head would. Records
// added to the list other than through here are not seen.
class ClassList {
 public:
  pref_class *head() const { return head_; }
  bool empty() const { return head_ == nullptr; }

  pref_class *find_class(const char *name) const;
  pref_class *add_class(const char *name);  // at the end
  pref_class *find_or_add_class(const char *name);
  pref_item *find_item(pref_class *class_rec, const char *name) const;
  pref_item *add_item(pref_class *class_rec, const char *name, int value);  // at the end

 private:
  struct Items {
    pref_item *tail = nullptr;
    std::unordered_map<std::string_view, pref_item *> by_name;
  };
  pref_class *head_ = nullptr;
  pref_class *tail_ = nullptr;
  // Keys are the records' own names, which live as long as the records.
  std::unordered_map<std::string_view, pref_class *> classes_;
  std::unordered_map<const pref_class *, Items> items_;
};

// How a read of the preferences file went.
enum class ReadResult {
  kRead,    // the file was read, bad lines reported and skipped
  kNoFile,  // no home directory, or no file there: no preferences
  kFailed,  // the file is there but could not be read; reported
};

// Reads the preferences file into list, which starts empty. Anything but a
// missing home directory or file that keeps the file from being read whole
// is reported (message 36) and answered kFailed; list then holds what was
// read before the failure, which the caller frees with free_list. With
// repeat false a failure is not reported again while it is the one last
// reported (until a read works); a write reports it every time.
ReadResult read_file(ClassList *list, bool repeat);

// Forgets the failure last reported (the table's reset).
void forget_reported();

// Frees a list of classes with their items.
void free_list(pref_class *list);

// Shows message 29 through the proceed prompt: the file was not written.
void refuse_write();

}  // namespace gutl_pref
