// IMSG_TRACE, IMSG_VERBOSITY and SYSUTL_HOSTID on any value. A trace item
// "NAME:N" with N of 9 or more (however many digits) enables NAME at level 9.
#include <cctype>
#include <cstdint>
#include <string>

#include "env_lines.h"
#include "imsg.h"
#include "sysutl.h"

namespace {

// Whether the trace setting holds an item "name:digits" whose number is at least 9.
bool names_level_nine(const std::string &trace, std::string *name) {
  size_t end = trace.find(',');
  std::string item = trace.substr(0, end);
  size_t colon = item.rfind(':');
  if (colon == std::string::npos || colon + 1 == item.size()) return false;
  std::string digits = item.substr(colon + 1);
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return false;
  digits = digits.substr(first);
  if (digits.size() == 1 && digits[0] != '9') return false;
  *name = item.substr(0, colon);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 4096) return 0;
  std::vector<std::string> v =
      set_from_lines(data, size, {"IMSG_TRACE", "IMSG_VERBOSITY", "SYSUTL_HOSTID"});
  for (const char *subsystem : {"XWBR", "ui/coop", "ui/uiIcon", "all", ""})
    for (int level = 0; level < 10; ++level) imsg_should_trace(subsystem, level);
  std::string name;
  if (!v.empty() && names_level_nine(v[0], &name) && !imsg_should_trace(name.c_str(), 9))
    __builtin_trap();
  imsg_get_desired_verbosity();
  sysutl_myhostid();
  return 0;
}
