// velo::gcl alone: a string of the generic class library.
#include <cstdio>

#include "gcl_string.h"

int main() {
  GCL_String text("string");
  text.append(" list", 2);
  std::printf("libvelogcl alone: %s\n", text.c_str());
  return 0;
}
