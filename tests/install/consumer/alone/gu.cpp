// velo::gu alone: a counted block copied and freed.
#include <cstdio>

#include "gu.h"

int main() {
  char* text = gu_strdup("block");
  std::printf("libvelogu alone: %s\n", text);
  gu_free(text);
  return 0;
}
