// The elements of a message text as the remote client reads them: the first
// of each name, nothing for a text that does not parse.
#pragma once

#include <map>
#include <string>

#include "ireq.h"
#include "stg.h"

namespace ireq_test {

inline std::map<std::string, std::string> parse(const std::string &text) {
  std::map<std::string, std::string> out;
  stg_area_t area = stg_create_area(0);
  if (ireq_msg_t *m = ireq_msg_from_string(area, text.c_str()))
    for (int i = m->count - 1; i >= 0; --i) out[m->names[i]] = m->values[i];
  stg_delete_area(&area);
  return out;
}

}  // namespace ireq_test
