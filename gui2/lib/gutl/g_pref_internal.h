// Preferences internals shared by the units of libvelogutl.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gutl.h"

namespace gutl_pref {

// Parses one line as read from the preferences file, in place: the class
// name ends at the first '.', the item name at the first ':' after it, and
// the value follows after white space. True with the two names (pointers
// into line) and the value; false for a bad line, which is then cut at its
// '.' when it has one (the text the parse-error message shows). With
// value_text, *value_text is where the value's text starts in line.
bool parse_line(char *line, char **class_name, char **item_name, int *value,
                char **value_text = nullptr);

// How many characters of a value's text the value is read from ("On",
// "Off", or the number strtol takes; 0 when none); the rest of the line
// after them is ignored by the reader.
size_t value_length(const char *text);

// A list of classes, with the classes by name, each class's items by name
// and each list's last record beside it, so that finding or appending a
// class or an item walks nothing however long the lists grow. A name finds
// the first record of that name, as a walk from the head would. Records
// added to the list other than through here are not seen. The items
// changed since the last save are marked on the list itself, in the list's
// order when asked.
class ClassList {
 public:
  pref_class *head() const { return head_; }
  bool empty() const { return head_ == nullptr; }

  pref_class *find_class(const char *name) const;
  pref_class *add_class(const char *name);  // at the end
  pref_class *find_or_add_class(const char *name);
  pref_item *find_item(pref_class *class_rec, const char *name) const;
  pref_item *add_item(pref_class *class_rec, const char *name, int value);  // at the end

  // Sets the pending value of the item of that name in class_rec (made with
  // it as its value when missing) and marks it changed.
  void set_pending(pref_class *class_rec, const char *name, int value);
  // The items changed since the last forget_changed, in the list's order.
  std::vector<std::pair<pref_class *, pref_item *>> changed() const;
  bool any_changed() const { return !changed_.empty(); }
  void forget_changed();

 private:
  struct Item {
    pref_item *item;
    size_t order;  // its place in its class
    bool changed = false;
  };
  struct Items {
    size_t order = 0;  // the class's place in the list
    size_t count = 0;
    pref_item *tail = nullptr;
    std::unordered_map<std::string_view, Item> by_name;
  };
  struct Changed {
    size_t class_order;
    size_t item_order;
    pref_class *class_rec;
    Item *item;
  };
  static bool before(const Changed &a, const Changed &b) {
    return a.class_order != b.class_order ? a.class_order < b.class_order
                                          : a.item_order < b.item_order;
  }
  pref_class *head_ = nullptr;
  pref_class *tail_ = nullptr;
  // Keys are the records' own names, which live as long as the records.
  std::unordered_map<std::string_view, pref_class *> classes_;
  std::unordered_map<const pref_class *, Items> items_;
  std::vector<Changed> changed_;
  bool changed_in_order_ = true;  // as changed() gives them: no sort needed
};

// The longest line the reader takes at once; the rest of a longer line is
// read as the next line.
constexpr size_t kLineMax = 1022;

// Where the line of text that starts at start ends, as the reader cuts it:
// after its newline, or kLineMax characters on (or at the end of the text).
size_t line_end(const std::string &text, size_t start);

// Parses the line [start, end) of text as parse_line does, in buf (the text
// up to a NUL in it); buf then holds what the parse-error message shows.
bool parse_text_line(const std::string &text, size_t start, size_t end, char (&buf)[kLineMax + 2],
                     char **class_name, char **item_name, int *value,
                     char **value_text = nullptr);

// Reads the text of a preferences file into list, line by line as the reader
// cuts lines; with report, a bad line is reported (message 30) and skipped.
void parse_text(const std::string &text, ClassList *list, bool report);

// One value a save stores: for the item of that name in that class, the
// occurrence-th of that name in the file (0: the one queries find). The
// names are the caller's, and live through the save.
struct Change {
  std::string_view class_name;
  std::string_view item_name;
  int occurrence;
  int value;
};

// Whether the names can be read back from a line as they are: a class name
// holds no '.' or newline and starts with no blank, an item name holds no
// ':' or newline. Whether the line fits is the save's to tell.
bool names_held(const char *class_name, const char *item_name);

// The text of a preferences file with changes laid over it, in *result:
// in the line that holds a changed item only the value's text is written
// anew (unless it holds that value already), an item the text lacks is
// added after the last line of its class (at the end for a new class) with
// that line's end, and every other byte stays as it was, where it was; the
// reader cuts the text into the same lines as before. A change the text
// has no room for is left out, its index in *refused (in order, nothing
// else there): a new
// value longer than its line's room under kLineMax (it would move where
// the reader cuts the rest of the line), a new line longer than the reader
// takes at once.
void overlay(const std::string &text, const std::vector<Change> &changes, std::string *result,
             std::vector<size_t> *refused);

// How a read of the preferences file went.
enum class ReadResult {
  kRead,    // the file was read, bad lines skipped
  kNoFile,  // no home directory, or no file there: no preferences
  kFailed,  // the file is there but could not be read; reported
};

// One look at the file: its status, when it was taken, and the text it
// held then (as a hash), for a later look to tell whether it still holds
// it. A status taken within the file system's timestamp granule of the
// file's last change cannot tell a write in that same granule at the same
// size from none (1 s on some file systems, a clock tick on others):
// such a look is racy, and only the text settles it.
struct Look {
  struct stat id = {};
  struct timespec at = {};  // when the status was taken (the real-time clock)
  size_t hash = 0;          // of the text
  bool racy = true;
  std::string path;         // the path it was taken by
};

// Whether the file at look.path still holds what it held at the look: its
// status alone where the look was not racy, else its text read again;
// *look then settles (racy no more) once the granule has passed.
bool still_as_looked(Look *look);

// Reads the preferences file into list, which starts empty. Anything but a
// missing home directory or file that keeps the file from being read whole
// is reported (message 36) and answered kFailed; list then holds what was
// read before the failure, which the caller frees with free_list. A file
// past kMaxFileSize is refused from its size, before a byte is read. With
// repeat false a failure is not reported again while it is the one last
// reported (until a read works); a write reports it every time. With
// report, bad lines are reported (message 30). The read waits for no
// save: with kRead, *look (when given) is the file as read, and *in_flux
// says a save was writing it in place meanwhile (read it again later).
ReadResult read_file(ClassList *list, bool repeat, bool report = true, Look *look = nullptr,
                     bool *in_flux = nullptr);

// Forgets the failure last reported (the table's reset).
void forget_reported();

// Frees a list of classes with their items.
void free_list(pref_class *list);

// Shows message 29 through the proceed prompt: the file was not written.
void refuse_write();

// How a save went.
enum class SaveResult {
  kSaved,    // the changes are in the file (or were there already), but those refused
  kNoHome,   // no home directory: nothing written
  kRefused,  // the file was left as it was; reported, message 29 shown
};

// The largest file read or written: far beyond any preferences, and a file
// far larger (a link to a log, a sparse file) is not taken into memory
// whole. A save never writes a file the next read would refuse.
constexpr size_t kMaxFileSize = size_t(16) << 20;

// Lays changes over the preferences file as it is at this moment, in the
// home's turn, and writes the result where the file is: by a rename where
// that keeps the file what it was, else in place. With kSaved, *written is
// the file's text now and *refused the changes it had no room for
// (message 29 shown for them), left out; *read (when given) is the file as
// the save read it, and *left the file as the save left it, so that a
// caller can tell its table from another program's write.
SaveResult save_file(const std::vector<Change> &changes, std::string *written,
                     std::vector<size_t> *refused, Look *read = nullptr, Look *left = nullptr);

}  // namespace gutl_pref
