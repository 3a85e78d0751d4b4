// Preferences internals shared by the units of libvelogutl.
#pragma once

#include "gutl.h"

namespace gutl_pref {

// Parses one line as read from the preferences file, in place: the class
// name ends at the first '.', the item name at the first ':' after it, and
// the value follows after white space. True with the two names (pointers
// into line) and the value; false for a bad line, which is then cut at its
// '.' when it has one (the text the parse-error message shows).
bool parse_line(char *line, char **class_name, char **item_name, int *value);

}  // namespace gutl_pref
