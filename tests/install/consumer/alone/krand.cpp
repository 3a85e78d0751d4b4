// velo::krand alone: a text joined by the character utilities.
#include <cstdio>
#include <memory>

#include "kt_text.h"

int main() {
  std::unique_ptr<char[]> joined(KT_Catenate("kr", "and"));
  std::printf("libvelokrand alone: %s\n", joined.get());
  return 0;
}
