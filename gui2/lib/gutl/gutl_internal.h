// What the macro and menu units of libvelogutl share among themselves: trace
// gates, the function tracer, and the loader state the parser actions read.
#pragma once

#include <cctype>
#include <cstddef>

#include "gutl.h"
#include "gutl_msg_table.h"

namespace gutl {

// A trace of level n is on with verbosity above n - 1 and the subsystem traced
// at level n.
bool trace_on(const char *subsystem, int level);

// Entry and return lines of a function at level 3 (rows 0 and 1 of the
// shared trace table).
class FunctionTrace {
 public:
  FunctionTrace(const char *subsystem, const char *function);
  ~FunctionTrace();
  FunctionTrace(const FunctionTrace &) = delete;
  FunctionTrace &operator=(const FunctionTrace &) = delete;

 private:
  const char *subsystem_;
  const char *function_;
};

// The file being read, for messages ("" between files).
inline const char *path_name() { return mnu_yyin_name ? mnu_yyin_name : ""; }

// White space as the locale's isspace has it.
inline bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Size arithmetic that would overflow takes libvelogu's out-of-memory path.
[[noreturn]] void out_of_memory();
size_t checked_add(size_t a, size_t b);
size_t checked_mul(size_t a, size_t b);

// Loader state read by the parser actions: the number of files read so far
// (the current file's number while it is parsed).
int mnu_file_count();

// Records of a dropped or discarded definition.
void free_names(gutl_name_cell *list);
void free_functions(gutl_menu_func *list);
void free_items(gutl_menu_item *list);
void free_menu(gutl_menu_def *menu);
void free_scopes(gutl_scope_def *list);

// Item-text processing: drops unescaped quotes and backslashes in place.
void process_item_text(char *text);

// Resets the scanner's per-file input state (used by gutl_lexer_init).
void lexer_reset_input();

}  // namespace gutl
