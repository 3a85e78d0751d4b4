// strutl: case-insensitive collation.
#include <cctype>
#include <cstring>
#include <string>

#include "strutl.h"

namespace {
std::string lowered(const char *s) {
  std::string out(s ? s : "");
  // tolower is undefined for negative values, which bytes from 0x80 up would be where char is
  // signed.
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

extern "C" int strutl_stricoll(const char *a, const char *b) {
  return std::strcoll(lowered(a).c_str(), lowered(b).c_str());
}
