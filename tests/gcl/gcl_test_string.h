// The tests' view of GCL strings: std::strings, which gtest compares and
// prints, embedded NULs included; a list's items joined end to end.
#pragma once

#include <string>

#include "gcl_string.h"
#include "gcl_string_list.h"

inline std::string S(const GCL_String& s) { return std::string(s.c_str(), s.length()); }

inline std::string joined(const GCL_StringList& list) {
  std::string all;
  for (GCL_StringListIterator it(list); !it.IsDone(); it.Next()) all += it.CurrentItem()->c_str();
  return all;
}
