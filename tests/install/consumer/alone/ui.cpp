// velo::ui alone: a Coop status named.
#include <cstdio>

#include "coop.h"

int main() {
  std::printf("libveloui alone: %s\n", CoopStrError(CoopSuccess));
  return 0;
}
