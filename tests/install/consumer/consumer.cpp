// A program built against an installed velo: uses a class of libvelogcl and
// the version stamp, prints the text and the version line.
#include <cstdio>

#include "gcl_string.h"
#include "libvelogcl.h"

int main() {
  GCL_String text("installed");
  char line[LIBVELO_VERID_BUFSIZE];
  libvelogcl_sprintf_verid(line);
  std::printf("%s %u\n%s", text.c_str(), text.length(), line);
  return 0;
}
